#include "reports/Caratteri.h"
#include "reports/Layout.h"
#include <QFontDatabase>

namespace {

struct Sostituto {
    const char *layout, *installato;
    QFont::Stretch larghezza; // when the family is only known with its stretch
};
constexpr Sostituto sostituti[] = {
    {"Tahoma", "DejaVu Sans Condensed", QFont::SemiCondensed},
    {"Verdana", "DejaVu Sans", QFont::Unstretched},
    {"Calibri", "Carlito", QFont::Unstretched},
    {"Arial", "Liberation Sans", QFont::Unstretched},
};

const Sostituto *sostituto(const QString &nome)
{
    for (const Sostituto &s : sostituti)
        if (nome.compare(QLatin1String(s.layout), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace

QString Caratteri::famiglia(const QString &nomeLayout)
{
    const Sostituto *s = sostituto(nomeLayout);
    return s ? QString::fromLatin1(s->installato) : nomeLayout;
}

QStringList Caratteri::famiglieInstallate()
{
    QStringList out;
    for (const Sostituto &s : sostituti)
        out << QString::fromLatin1(s.installato);
    return out;
}

QFont Caratteri::carattere(const CarattereLayout &c)
{
    QFont f;
    const Sostituto *s = sostituto(c.famiglia);
    QString fam = s ? QString::fromLatin1(s->installato) : c.famiglia;
    // fontconfig may list the condensed cut only as a stretch of its main family.
    if (s && s->larghezza != QFont::Unstretched && !QFontDatabase::hasFamily(fam)) {
        fam = QStringLiteral("DejaVu Sans");
        f.setStretch(s->larghezza);
    }
    f.setFamily(fam);
    f.setPixelSize(qMax(1, qRound(c.punti * 10)));
    f.setBold(c.grassetto);
    f.setItalic(c.corsivo);
    f.setUnderline(c.sottolineato);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning, as the layouts were measured; a text's width is then the sum of its characters'.
    f.setKerning(false);
    // No shaping, so no ligatures: a PDF reader must find the letters printed ("ti", "ffi" drawn
    // as one glyph extract as another character or as nothing). Each letter is its own glyph
    // with its own advance, on every device alike.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return f;
}

QFont Caratteri::copiaPropria(const QFont &f)
{
    QFont c;
    c.setFamily(f.family());
    c.setStretch(f.stretch());
    c.setPixelSize(f.pixelSize());
    c.setWeight(f.weight());
    c.setItalic(f.italic());
    c.setUnderline(f.underline());
    c.setStrikeOut(f.strikeOut());
    c.setKerning(f.kerning());
    c.setHintingPreference(f.hintingPreference());
    c.setStyleStrategy(f.styleStrategy());
    return c;
}
