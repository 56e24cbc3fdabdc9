#pragma once
#include <QString>
#include <QUrl>

// The web and mail addresses the program hands to the desktop's "open": only web pages and new
// mails, never a file, a program or another kind of address.
namespace Indirizzi {

// A web address typed without a scheme gets "http://"; only http and https addresses are
// returned, anything else gives an empty address.
QUrl web(const QString &indirizzo);
// "mailto:" and a mail address; empty when the text is not a plain mail address. The address
// is the whole target: nothing typed after it can add a subject, a body or an attachment.
QUrl posta(const QString &indirizzo);

// The address handed to the desktop when it is a web page (a mail address); nothing otherwise.
void apriSito(const QString &indirizzo);
void apriPosta(const QString &indirizzo);

} // namespace Indirizzi
