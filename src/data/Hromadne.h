#pragma once
// What the backups and bulk work of the engines share. Private to src/data.

#include "data/Stroj.h"

struct sqlite3;

namespace kasibo {

// A ledger file opened with SQLite itself, closed with the object. Throws ChybaDatabaze
// (the Czech sentence and SQLite's text) when it cannot be opened.
class SouborKnihy
{
public:
    SouborKnihy(const QString &soubor, bool pouzeCteni);
    ~SouborKnihy();
    SouborKnihy(const SouborKnihy &) = delete;
    SouborKnihy &operator=(const SouborKnihy &) = delete;
    sqlite3 *h() const { return m_h; }
    // Statements without results; throws ChybaDatabaze.
    void proved(const QString &sql);

private:
    sqlite3 *m_h = nullptr;
};

}   // namespace kasibo
