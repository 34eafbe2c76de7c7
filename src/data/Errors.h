#pragma once
// Exceptions that a command does not handle itself. Each command runs through one wrapper
// (see dialogy/Prikaz.h) that catches Chyba and shows the standard error box.

#include <QString>
#include <exception>

namespace kasibo {

class Chyba : public std::exception
{
public:
    explicit Chyba(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The database refused a statement (data/ChybyDatabaze.h builds the message the user reads),
// or the data layer refused an operation with a message of its own.
class ChybaDatabaze : public Chyba
{
public:
    using Chyba::Chyba;
    ChybaDatabaze(QString message, QString textDatabaze)
        : Chyba(std::move(message)), m_textDatabaze(std::move(textDatabaze))
    {
    }
    // The database's own text; empty for the data layer's own refusals.
    const QString &textDatabaze() const noexcept { return m_textDatabaze; }

private:
    QString m_textDatabaze;
};

// A saved change found the record no longer as it was read (changed or removed by another
// program or another copy): nothing was written. The message shows what the file holds now.
class ZaznamZmenenJinde : public ChybaDatabaze
{
public:
    using ChybaDatabaze::ChybaDatabaze;
};

// A file could not be read or written; the message names the file.
class ChybaSouboru : public Chyba
{
public:
    using Chyba::Chyba;
};

// Long work cancelled by the user through its progress (reading a file, bulk writing);
// nothing stays written. The command that offered the cancel catches it and shows nothing.
class PraceZrusena : public std::exception
{
public:
    const char *what() const noexcept override { return "PraceZrusena"; }
};

// The silent abort: a handler refuses the operation after it has told the user why.
// Whoever catches it shows nothing.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "Abort"; }
};

} // namespace kasibo
