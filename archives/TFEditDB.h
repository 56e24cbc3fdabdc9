#pragma once
#include "files/Archivi.h"
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The name dialog of the archive manager: the name of a new archive, of a copy (with the
// sections the copy keeps) or the new name of an archive.
class TFEditDB : public QDialog {
    Q_OBJECT
public:
    enum Modo { Nuovo = 1, Duplica = 2, Rinomina = 3 };

    // archivi: the folders as the manager read them; origine: the selected archive (duplicate, rename).
    TFEditDB(Modo modo, const Archivi &archivi, const QString &origine = {}, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void BSalvaClick();
    Archivi::Sezioni sezioni() const;

    Modo m_modo;
    Archivi m_archivi;
    QString m_origine;
    QGroupBox *POpzioniDuplica;
    QCheckBox *CBRubrica, *CBMovimentiPN, *CBScadenzario, *CBBanche, *CBCategorie, *CBOperazioni;
    QLabel *LBArchivi;
    QLineEdit *EArchivio;
    QPushButton *LbButton3;
    QPushButton *BSalva;
};
