// Several desks on one server: watching the connection, opening it again after it broke, and
// reading the ledger again after another desk changed it.
#include "ledger/Kniha.h"

#include "data/Errors.h"
#include "ledger/Schema.h"

#include <utility>

namespace kasibo {

bool Kniha::poslouchejZmeny()
{
    if (!stroj().sdilenaKniha() || !m_db.driver())
        return false;
    pripravObnovu();
    return stroj().poslouchejZmeny(m_db, this, [this] {
        m_cekaObnova = true;
        if (!m_casovacObnovy.isActive())
            m_casovacObnovy.start();
    });
}

void Kniha::pripravObnovu()
{
    if (m_casovacObnovy.property("pripraven").toBool())
        return;
    // A burst of changes (a renumbering at another desk) is read once.
    m_casovacObnovy.setSingleShot(true);
    m_casovacObnovy.setInterval(150);
    m_casovacObnovy.setProperty("pripraven", true);
    connect(&m_casovacObnovy, &QTimer::timeout, this, &Kniha::obnovPoZmeneJinde);
    connect(m_data.get(), &Dataset::stateChanged, this, [this] {
        if (m_cekaObnova && m_data->state() == DatasetState::Browse)
            m_casovacObnovy.start();
    });
}

void Kniha::obnovSpojeni()
{
    const Stroj &s = stroj();
    if (!s.spojeniPreruseno(m_db)) {
        if (std::exchange(m_obnovaBezi, false)) {   // the attempt in the background has just got there
            m_hlidacSpojeni.setInterval(IntervalHlidani);
            poObnoveniSpojeni();
        }
        return;
    }
    m_obnovaBezi = false;
    m_hlidacSpojeni.setInterval(IntervalHlidani);
    m_posledniPokus.start();
    try {
        s.obnovSpojeni(m_db);
    } catch (const ChybaDatabaze &) {
        nastavPreruseni(true);
        throw;
    }
    poObnoveniSpojeni();
}

void Kniha::poObnoveniSpojeni()
{
    nastavPreruseni(false);
    // What the other desks changed meanwhile was announced to nobody: the ledger is read anew
    // as soon as it is in browse state.
    pripravObnovu();
    m_cekaObnova = true;
    m_casovacObnovy.start();
}

void Kniha::nastavPreruseni(bool preruseno)
{
    if (std::exchange(m_preruseno, preruseno) != preruseno)
        emit stavSpojeni(!preruseno);
}

void Kniha::hlidejSpojeni()
{
    const Stroj &s = stroj();
    if (!s.sdilenaKniha()) {
        m_hlidacSpojeni.stop();
        return;
    }
    if (m_obnovaBezi) {
        // Step by step, so that the window stays alive while a far server does not answer.
        const KrokObnovy krok = s.krokObnovy(m_db);
        if (krok == KrokObnovy::Hotovo) {
            obnovSpojeni();
        } else if (krok == KrokObnovy::Selhalo || m_zacatekObnovy.hasExpired(Stroj::CekaniNaServer * 1000)) {
            m_obnovaBezi = false;
            m_hlidacSpojeni.setInterval(IntervalHlidani);
        }
        return;
    }
    // Reading the status asks the server nothing: a connection that broke under the listening
    // (the server stopped) or under a statement is known to be broken already.
    if (!s.spojeniPreruseno(m_db))
        return;
    nastavPreruseni(true);
    if (m_posledniPokus.isValid() && !m_posledniPokus.hasExpired(PauzaMeziPokusy))
        return;
    m_posledniPokus.start();
    if (s.zacniObnovu(m_db)) {
        m_obnovaBezi = true;
        m_zacatekObnovy.start();
        m_hlidacSpojeni.setInterval(20);
    }
}

void Kniha::obnovPoZmeneJinde()
{
    Dataset &ds = *m_data;
    if (!ds.isOpen())
        return;
    if (ds.state() != DatasetState::Browse) {
        m_cekaObnova = true;   // read when the record is saved or cancelled
        return;
    }
    m_cekaObnova = false;
    const int poleId = ds.fieldIndex(Pole::Id);
    const QVariant id = ds.currentRow() >= 0 && poleId >= 0 ? ds.value(poleId) : QVariant();
    try {
        otevriKnihu();
        if (!id.isNull()) {
            const int pole = ds.fieldIndex(Pole::Id);
            for (int radek = 0; radek < ds.recordCount(); ++radek)
                if (ds.rowValue(radek, pole) == id) {
                    ds.setRecNo(radek + 1);
                    break;
                }
        }
    } catch (const Chyba &) {
        // The server is gone for the moment; the next change or the user's next step tells.
        return;
    }
    emit zmenaJinde();
}

} // namespace kasibo
