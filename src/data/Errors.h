#pragma once
// Exceptions that a command does not handle itself. Each command runs through one wrapper
// (see dialogy/Prikaz.h) that catches KasiboError and shows the standard error box.

#include <QString>
#include <exception>

namespace kasibo {

class KasiboError : public std::exception
{
public:
    explicit KasiboError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The database refused a statement (data/ChybyDatabaze.h builds the message the user reads),
// or the data layer refused an operation with a message of its own.
class DatabaseError : public KasiboError
{
public:
    using KasiboError::KasiboError;
    DatabaseError(QString message, QString textDatabaze)
        : KasiboError(std::move(message)), m_textDatabaze(std::move(textDatabaze))
    {
    }
    // The database's own text; empty for the data layer's own refusals.
    const QString &textDatabaze() const noexcept { return m_textDatabaze; }

private:
    QString m_textDatabaze;
};

// A saved change found the record no longer as it was read (changed or removed by another
// program or another copy): nothing was written. The message shows what the file holds now.
class ZaznamZmenenJinde : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// A file could not be read or written; the message names the file.
class FileError : public KasiboError
{
public:
    using KasiboError::KasiboError;
};

// The silent abort: a handler refuses the operation after it has told the user why.
// Whoever catches it shows nothing.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "Abort"; }
};

} // namespace kasibo
