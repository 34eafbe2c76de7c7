#include "zaloha/Import.h"

#include "data/Cp1250.h"
#include "ledger/TextPole.h"
#include "ledger/Format.h"
#include "zaloha/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace kasibo {

// ---- against the book ---------------------------------------------------------------------

namespace {

int beziciCislo(const QString &cislo)
{
    bool ok = false;
    const int n = cislo.right(4).toInt(&ok);
    return ok ? n : 0;
}

void pricti(CislaSouhrnu &c, const ZaznamImportu &z)
{
    ++c.pocet;
    if (!c.od.isValid() || z.den < c.od)
        c.od = z.den;
    if (!c.doDne.isValid() || z.den > c.doDne)
        c.doDne = z.den;
    (z.pohyb == 1 ? c.prijmy : c.vydaje) += z.castka;
}

struct Prikaz
{
    sqlite3 *h;
    sqlite3_stmt *st = nullptr;
    Prikaz(sqlite3 *spojeni, const char *sql) : h(spojeni)
    {
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(h)));
    }
    ~Prikaz() { sqlite3_finalize(st); }
};

sqlite3 *spojeniKnihy(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteSpojeni(db);
    if (!h)
        throw DatabaseError(QStringLiteral("Kniha není otevřená."));
    return h;
}

} // namespace

SouhrnImportu pripravImport(const QSqlDatabase &db, const ObsahExportu &obsah)
{
    sqlite3 *h = spojeniKnihy(db);
    QSet<QString> ctyrciferna;   // running numbers the book uses
    int nejvyssi = 0;
    {
        Prikaz p(h, "SELECT substr(CisloDokladu, -4) FROM Data");
        int rc;
        while ((rc = sqlite3_step(p.st)) == SQLITE_ROW) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(p.st, 0));
            const QString tail = t ? QString::fromUtf8(t) : QString();
            ctyrciferna.insert(tail);
            nejvyssi = std::max(nejvyssi, beziciCislo(tail));
        }
        if (rc != SQLITE_DONE)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(h)));
    }

    SouhrnImportu s;
    s.nalezeno = obsah.nalezeno;
    s.odmitnute = obsah.odmitnute;
    s.obsazeno.assign(obsah.zaznamy.size(), false);
    QSet<QString> zeSouboru;
    zeSouboru.reserve(qsizetype(obsah.zaznamy.size()));
    for (size_t i = 0; i < obsah.zaznamy.size(); ++i) {
        const ZaznamImportu &z = obsah.zaznamy[i];
        QString duvod;
        if (ctyrciferna.contains(z.cislo.right(4)))
            duvod = QStringLiteral("číslo dokladu %1 už kniha používá").arg(z.cislo.right(4));
        else if (zeSouboru.contains(z.cislo))
            duvod = QStringLiteral("číslo dokladu %1 se v souboru opakuje").arg(z.cislo);
        if (!duvod.isEmpty()) {
            s.obsazeno[i] = true;
            s.obsazene.append({z.radek, z.cislo, duvod});
        } else {
            zeSouboru.insert(z.cislo);
            nejvyssi = std::max(nejvyssi, beziciCislo(z.cislo));
            pricti(s.sPreskocenim, z);
        }
        pricti(s.sPrecislovanim, z);
    }
    s.posledniCislo = nejvyssi;
    return s;
}

int zapisImport(const QSqlDatabase &db, const ObsahExportu &obsah, const SouhrnImportu &souhrn, ObsazenaCisla volba,
                const PrubehImportu &prubeh)
{
    const int precislovat = volba == ObsazenaCisla::Precislovat ? int(souhrn.obsazene.size()) : 0;
    if (souhrn.posledniCislo + precislovat > 9999)
        throw ChybaImportu(QStringLiteral("Záznamům s obsazeným číslem (%1) nelze dát nová čísla: číselná řada by "
                                          "přesáhla 9999. Zvolte jejich přeskočení, nebo nejdříve vytvořte novou "
                                          "číselnou řadu dokladů.")
                               .arg(souhrn.obsazene.size()));
    sqlite3 *h = spojeniKnihy(db);
    provedSql(h, "BEGIN IMMEDIATE");
    int pridano = 0;
    try {
        Prikaz p(h, "INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?, ?, ?, ?, ?)");
        int dalsi = souhrn.posledniCislo;
        const qint64 celkem = qint64(obsah.zaznamy.size());
        QByteArray datum, cislo, popis;
        for (size_t i = 0; i < obsah.zaznamy.size(); ++i) {
            const ZaznamImportu &z = obsah.zaznamy[i];
            if (souhrn.obsazeno[i] && volba == ObsazenaCisla::Preskocit)
                continue;
            datum = z.datum.toLatin1();
            if (souhrn.obsazeno[i])
                cislo = (z.pohyb == 1 ? QByteArrayLiteral("PPD") : QByteArrayLiteral("VPD"))
                        + QByteArray::number(++dalsi).rightJustified(4, '0');
            else
                cislo = z.cislo.toUtf8();
            sqlite3_bind_text(p.st, 1, datum.constData(), int(datum.size()), SQLITE_STATIC);
            sqlite3_bind_text(p.st, 2, cislo.constData(), int(cislo.size()), SQLITE_STATIC);
            if (z.popis.isNull()) {
                sqlite3_bind_null(p.st, 3);
            } else {
                popis = z.popis.toUtf8();
                sqlite3_bind_text(p.st, 3, popis.constData(), int(popis.size()), SQLITE_STATIC);
            }
            sqlite3_bind_int(p.st, 4, z.pohyb);
            sqlite3_bind_int64(p.st, 5, z.castka);
            if (sqlite3_step(p.st) != SQLITE_DONE)
                throw DatabaseError(QStringLiteral("Záznam č. %1 (%2) nelze zapsat: %3")
                                        .arg(z.radek)
                                        .arg(QString::fromUtf8(cislo), QString::fromUtf8(sqlite3_errmsg(h))));
            sqlite3_reset(p.st);
            ++pridano;
            if (pridano % KrokPrubehu == 0)
                hlasPrubeh(prubeh, qint64(i), celkem);
        }
        hlasPrubeh(prubeh, celkem, celkem);
    } catch (...) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    provedSql(h, "COMMIT");
    return pridano;
}

} // namespace kasibo
