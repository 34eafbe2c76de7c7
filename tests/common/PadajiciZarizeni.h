#pragma once
// A device that fails part-way: the writers are tested against a full disk with it.
//
//     PadajiciZarizeni d(100);           // the 101st byte fails
//     PadajiciZarizeni d(100, &soubor);  // the same, passing what went in on to another device
//     PadajiciZarizeni d(100, nullptr, PadajiciZarizeni::Castecne);
//                                        // as a file on a disk that fills up: the write that
//                                        // crosses the limit takes what fits and says nothing,
//                                        // the next one fails

#include <QByteArray>
#include <QIODevice>

// Writes into a byte array until `limit` bytes have gone in; then every write fails.
class PadajiciZarizeni : public QIODevice
{
public:
    enum Zpusob { Cele, Castecne };

    explicit PadajiciZarizeni(qint64 limit, QIODevice *dal = nullptr, Zpusob zpusob = Cele)
        : m_limit(limit), m_dal(dal), m_zpusob(zpusob)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray data;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *d, qint64 n) override
    {
        if (data.size() + n > m_limit) {
            if (m_zpusob == Castecne && data.size() < m_limit)
                n = m_limit - data.size();
            else {
                setErrorString(QStringLiteral("Na disku není dost místa."));
                return -1;
            }
        }
        data.append(d, n);
        if (m_dal && m_dal->write(d, n) != n)
            return -1;
        return n;
    }

private:
    qint64 m_limit;
    QIODevice *m_dal;
    Zpusob m_zpusob;
};
