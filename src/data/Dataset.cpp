/*
 * Holds a query's result in memory with a cursor over it, and writes changed records back one at a
 * time. edit() and append() put a record in m_buffer, setValue() changes it there, and post()
 * sends it to the database; m_rows takes the new values after the commit. Moves of the cursor
 * first go through checkBrowseMode(), which saves or drops an unfinished record. Updates and
 * deletions match a record by the values that were read, so another program's change is noticed.
 * If the connection breaks during a commit, m_nejisty keeps the record until the server can tell
 * its fate. Signals to the view are held back between disableControls() and enableControls().
 */
#include "data/Dataset.h"

#include "data/RadkyStroje.h"
#include "data/Stroj.h"

#include <QTimeZone>

#include <algorithm>
#include <utility>

namespace kasibo {

// ==== Field types ===================================================================

bool isIntegerType(FieldType t)
{
    switch (t) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
        return true;
    default:
        return false;
    }
}

bool isNumericType(FieldType t)
{
    return isIntegerType(t) || t == FieldType::Float || t == FieldType::BCD || t == FieldType::Currency;
}

bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::WideString || t == FieldType::Memo;
}

// podminkaZaznamu() also relies on this answer when it chooses how a column is compared with the
// value that was read.
bool isDateType(FieldType t)
{
    return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

// ==== The dataset: query and opening ================================================

Dataset::Dataset(QSqlDatabase db, QObject *parent) : QObject(parent), m_db(std::move(db)) {}

Dataset::~Dataset()
{
    // Done in the body, while m_db and the other members still exist, so their order of
    // destruction does not matter to the statements.
    uvolniPrikazy();
}

void Dataset::setDatabase(QSqlDatabase db)
{
    // An unfinished record is dropped here, not saved. close() returns at once on a closed set, so
    // the statements are released separately, before their connection is replaced.
    close();
    uvolniPrikazy();
    m_db = std::move(db);
}

void Dataset::fail(const QString &message) const
{
    throw ChybaDatabaze(message);
}

// Takes effect at the next open(); a set that is already open keeps its rows.
void Dataset::setCommandText(const QString &sql, const QVariantList &parameters)
{
    m_sql = sql;
    m_params = parameters;
}

void Dataset::declareField(const QString &name, FieldType type, int size)
{
    // Both maps use the lower-case name, so a declaration is found however the server spells the
    // column. It applies from the next opening, when makeField() builds the fields.
    m_declared.insert(name.toLower(), {type, size});
    m_declaredNames.insert(name.toLower(), name);
}

// Call before open(), which is where the key's position is looked up.
void Dataset::setUpdateTable(const QString &table, const QString &keyField)
{
    m_updateTable = table;
    m_keyField = keyField;
}

const Stroj &Dataset::stroj() const
{
    return Stroj::pro(m_db);
}

void Dataset::nactiVysledek()
{
    Cteni c;
    c.pole = [this](int, const QString &jmeno, FieldType odhad) { return makeField(jmeno, odhad); };
    // The serial counter goes into the reading and comes back from it, so numbering continues
    // across openings and does not start again under old bookmarks.
    c.poradi = m_nextSerial;
    // The size of the last result helps only for the same statement. The parameters may differ, so
    // it remains an estimate.
    if (m_odhad.sql == m_sql) {
        c.odhadBajtu = m_odhad.bajtu;
        c.odhadRadku = m_odhad.radku;
    }
    stroj().nacti(m_db, m_sql, m_params, c, m_primyPristup);
    m_nextSerial = c.poradi;
    // The members change only after the reading has succeeded; if it throws, the old fields and
    // rows are still there, and open() can simply try again.
    m_fields = std::move(c.fields);
    m_rows = std::move(c.rows);
    m_odhad = {m_sql, m_rows.bytes(), m_rows.size()};
}

bool Dataset::spojeniPreruseno() const
{
    return stroj().spojeniPreruseno(m_db);
}

bool Dataset::mimoTransakci() const
{
    return stroj().mimoTransakci(m_db);
}

void Dataset::zajistiSpojeni()
{
    // Without a callback, inside a transaction or on a live connection nothing happens, and a
    // broken connection then shows itself in the next statement.
    if (znovuPripojit && mimoTransakci() && spojeniPreruseno())
        znovuPripojit();
}

void Dataset::open()
{
    if (isOpen())
        return;
    // A server that went away and came back: the reading runs on a connection opened again,
    // also when only this reading found out. Inside a transaction nothing is retried: the
    // transaction went with the connection, and its owner reports that.
    const bool mimo = mimoTransakci();
    zajistiSpojeni();
    try {
        nactiVysledek();
    } catch (const ChybaDatabaze &) {
        // Only a lost connection is worth another try; a wrong statement would fail again. The
        // second reading is not guarded, so its error reaches the caller.
        if (!mimo || !znovuPripojit || !spojeniPreruseno())
            throw;
        znovuPripojit();
        nactiVysledek();
    }

    // -1 means no key: the set can be read, but post() and remove() refuse to write.
    m_keyIndex = m_keyField.isEmpty() ? -1 : fieldIndex(m_keyField);
    // An empty result has no current row and stands at both ends at once; otherwise the cursor is
    // on row 0 with only m_bof set.
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_buffer.clear();
    m_modified = false;
    m_state = DatasetState::Browse;

    if (startViewChange()) {
        emit beginReset();
        emit endReset();
    }
    notifyState();
    notifyData();
    notifyCurrent();
}

FieldDef Dataset::makeField(const QString &name, FieldType guessed) const
{
    FieldDef f;
    // A server folds unquoted names to lower case; a declared field keeps its own spelling.
    f.name = m_declaredNames.value(name.toLower(), name);
    const auto it = m_declared.constFind(name.toLower());
    // A declared type wins over the one guessed from the result.
    f.type = it != m_declared.constEnd() ? it->first : guessed;
    f.size = it != m_declared.constEnd() ? it->second : 0;
    return f;
}

void Dataset::close()
{
    if (!isOpen())
        return;
    uvolniPrikazy();
    const bool live = startViewChange();
    if (live)
        emit beginReset();
    // m_fields is left alone, so field names can still be looked up after closing, until the next
    // opening replaces them.
    m_rows.clear();
    m_buffer.clear();
    m_nejisty.reset();
    m_cur = -1;
    m_eof = m_bof = true;
    m_modified = false;
    m_state = DatasetState::Inactive;
    if (live)
        emit endReset();
    notifyState();
    notifyData();
}

// ==== Fields =======================================================================

int Dataset::fieldIndex(const QString &name) const
{
    // Of two columns with the same name the first is found.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Dataset::fieldByName(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        fail(QStringLiteral("Pole '%1' nebylo nalezeno.").arg(name));
    return i;
}

void Dataset::setDisplayFormat(const QString &fieldName, const QString &pattern)
{
    const int i = fieldByName(fieldName);
    // The format lives in m_fields, which every opening builds anew, so it has to be set again
    // after open().
    m_fields[size_t(i)].displayFormat = pattern;
    if (startViewChange() && !m_rows.empty()) {
        emit beginReset();
        emit endReset();
    }
}

// ==== Cursor =======================================================================

void Dataset::requireOpen() const
{
    if (!isOpen())
        fail(QStringLiteral("Operaci nelze provést nad zavřenou datovou sadou."));
}

int Dataset::recNo() const
{
    // During an insertion m_cur still points at the record that was current before it, so it must
    // not be reported as the new record's number.
    if (m_state == DatasetState::Insert || m_cur < 0)
        return -1;
    return m_cur + 1;
}

void Dataset::moveTo(int row)
{
    // Staying on the same row sends no signals. Callers set m_bof and m_eof beforehand, so
    // handlers already see the right values.
    if (row == m_cur)
        return;
    m_cur = row;
    notifyData();
    notifyCurrent();
}

void Dataset::first()
{
    requireOpen();
    // An unfinished record is settled before the cursor moves. If a handler refuses the save,
    // Abort leaves the cursor where it was and the record still open.
    if (!checkBrowseMode())
        throw Abort();
    m_bof = true;
    m_eof = m_rows.empty();
    if (!m_rows.empty())
        moveTo(0);
}

void Dataset::last()
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    m_eof = true;
    m_bof = m_rows.empty();
    if (!m_rows.empty())
        moveTo(int(m_rows.size()) - 1);
}

void Dataset::next()
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    if (m_cur + 1 < int(m_rows.size())) {
        m_bof = false;
        m_eof = false;
        moveTo(m_cur + 1);
    } else {
        // The cursor stays on the last row and only the flag changes. With three records, the
        // third next() after first() sets m_eof, so a loop that runs until the end handles the
        // last record too.
        m_eof = true;
    }
}

void Dataset::prior()
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    if (m_cur > 0) {
        m_eof = false;
        m_bof = false;
        moveTo(m_cur - 1);
    } else {
        m_bof = true;
    }
}

void Dataset::setRecNo(int recNo)
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    if (m_rows.empty())
        return;
    // Record numbers start at 1 and are pulled into range: of five records, 0 gives row 0 and 9
    // gives row 4. The test for an empty set has to come first, because clamp() needs a lower
    // bound that is not above the upper one.
    const int row = std::clamp(recNo, 1, int(m_rows.size())) - 1;
    m_bof = m_eof = false;
    moveTo(row);
}

// ==== Values and editing ===========================================================

QVariant Dataset::value(int field) const
{
    if (field < 0 || field >= int(m_fields.size()))
        fail(QStringLiteral("Neplatné číslo pole %1.").arg(field));
    // While a record is being edited or inserted, its values exist only in the buffer; m_rows
    // still has the stored ones.
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return m_buffer[field];
    if (m_cur < 0)
        return {};
    return m_rows.at(m_cur, field);
}

QVariant Dataset::viewValue(int row, int field) const
{
    // The view shows a new record as one more row after the stored ones: with ten records it is
    // row 10, which m_rows does not have.
    if (m_state == DatasetState::Insert && row == int(m_rows.size()))
        return m_buffer[field];
    if (m_state == DatasetState::Edit && row == m_cur)
        return m_buffer[field];
    return m_rows.at(row, field);
}

// A value written by the program in the form the field's type keeps: a date or a date-time
// (invalid ones become null), a whole number within its range (outside it a refusal).
QVariant Dataset::hodnotaPole(const QVariant &v, int field) const
{
    if (v.isNull())
        return {};
    switch (m_fields[size_t(field)].type) {
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Date and time are kept as they read and only labelled UTC, with no conversion: 10:30
        // stays 10:30, and a change to summer time cannot shift it.
        return dt.isValid() ? QVariant(QDateTime(dt.date(), dt.time(), Qt::UTC)) : QVariant();
    }
    case FieldType::Date:
        return v.toDate().isValid() ? QVariant(v.toDate()) : QVariant();
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // The range is checked in 64 bits, before the cast: 3000000000 is refused here, where
        // int(n) would have changed its value.
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            fail(QStringLiteral("Hodnota '%1' není platné celé číslo pro pole %2.")
                     .arg(v.toString(), m_fields[size_t(field)].name));
        return int(n);
    }
    case FieldType::LargeInt:
        return v.toLongLong();
    default:
        return v;
    }
}

void Dataset::setValue(int field, const QVariant &v)
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        fail(QStringLiteral("Datová sada není v režimu úprav ani vkládání."));
    if (field < 0 || field >= int(m_fields.size()))
        fail(QStringLiteral("Neplatné číslo pole %1.").arg(field));
    // The conversion may throw, so it comes before the flag and the signals; a refused value
    // leaves the record as it was.
    m_buffer[field] = hodnotaPole(v, field);
    // Set even when the value is the same as before. A save then follows, but writeUpdate() finds
    // no difference and sends no statement.
    m_modified = true;
    if (startViewChange())
        emit rowChanged(viewCurrentRow());
    notifyData();
}

void Dataset::append()
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    // Counted after checkBrowseMode(), which may just have saved another new record and made the
    // set longer.
    const int row = int(m_rows.size());
    const bool live = startViewChange();
    if (live)
        emit beginInsertRow(row);
    // cancel() returns the cursor to this row.
    m_insertAt = m_cur;
    m_buffer = QVector<QVariant>(int(m_fields.size()));
    m_modified = false;
    m_state = DatasetState::Insert;
    if (live)
        emit endInsertRow();
    notifyState();
    notifyData();
    notifyCurrent();
    // By now the set is in the Insert state, so the handler may call setValue(). If it fails, the
    // half-prepared row is taken out of the view again.
    if (afterInsert) {
        try {
            afterInsert(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
}

void Dataset::edit()
{
    requireOpen();
    // A second call must not reload the buffer, or the changes made so far would be lost.
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    if (m_cur < 0)
        fail(QStringLiteral("Datová sada neobsahuje žádný záznam."));
    // The stored row stays untouched during editing, which lets cancel() simply drop the buffer.
    // m_puvodni later tells writeUpdate() what changed and what the database should still contain.
    m_buffer = m_rows.copy(m_cur);
    m_puvodni = m_buffer;   // shares the values until the buffer changes
    m_modified = false;
    m_state = DatasetState::Edit;
    notifyState();
}

// ==== Writing back ==================================================================

PrikazZapisu &Dataset::prikaz(const QString &sql)
{
    // The lookup creates an empty slot for a new text. A statement that is no longer valid is
    // prepared again in its old slot, and if that fails the slot is removed so that no null
    // pointer stays behind.
    std::unique_ptr<PrikazZapisu> &p = m_prikazy[sql];
    if (p && !p->platny())
        p.reset();
    if (!p) {
        try {
            p = stroj().prikaz(m_db, sql, m_primyPristup);
        } catch (...) {
            m_prikazy.erase(sql);
            throw;
        }
    }
    return *p;
}

QVariant Dataset::writeInsert()
{
    QStringList cols;
    QStringList marks;
    QVariantList vals;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // A null column is left out, so the table's own default applies to it, and the key is left
        // for the database to assign. Records with different columns filled therefore use
        // different statements.
        if (int(i) == m_keyIndex || m_buffer[int(i)].isNull())
            continue;
        cols << m_fields[i].name;
        marks << QStringLiteral("?");
        vals << proDatabazi(m_buffer[int(i)]);
    }
    // With no column left, a list with empty parentheses would not be valid SQL in SQLite or
    // PostgreSQL.
    QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_updateTable)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_updateTable, cols.join(u','), marks.join(u','));
    // Not every driver knows the last inserted key (a server's table has no row ids): the
    // statement returns it.
    if (!stroj().znaNovyKlic(m_primyPristup))
        sql += QStringLiteral(" RETURNING ") + m_keyField;
    // The new key is brought to the form its field keeps, like the values set by the program.
    return hodnotaPole(prikaz(sql).spust(vals).posledniId, m_keyIndex);
}

// The statement depends only on which fields changed. Up to 64 fields that set is a bit mask,
// which finds the kept statement without building or hashing its text (renumbering saves every
// record); a wider table finds it by its text.
//
// The WHERE names the key and every value as it was read, so a record that another program
// or another copy changed meanwhile matches no row and nothing is overwritten. Dates are
// compared as dates: "2024-03-10" and "2024-03-10 00:00:00" are one day.
void Dataset::writeUpdate()
{
    const bool maska = m_fields.size() <= 64;
    quint64 zmenena = 0;
    QStringList sets;
    QVariantList vals;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (int(i) == m_keyIndex || m_buffer[int(i)] == m_puvodni[int(i)])
            continue;
        // Changes in fields 1 and 3 give 2 + 8 = 10, and that number finds the statement that sets
        // these two columns.
        if (maska)
            zmenena |= quint64(1) << i;
        else
            sets << m_fields[i].name + QStringLiteral("=?");
        // The values go in the order of the question marks: first the changed ones, then those of
        // the WHERE, both in field order.
        vals << proDatabazi(m_buffer[int(i)]);
    }
    // Nothing differs, so nothing is sent and post() still ends as a success.
    if (vals.isEmpty())
        return;
    const QString &podminka = podminkaZaznamu();
    for (int i = 0; i < m_puvodni.size(); ++i)
        vals << proDatabazi(m_puvodni[i]);

    PrikazZapisu *p = nullptr;
    if (maska) {
        // A reference to the slot: if preparing the statement throws, the slot stays null and the
        // next save tries again. The pointer is borrowed from m_prikazy, which owns the statement.
        PrikazZapisu *&kept = m_zmeny[zmenena];
        if (!kept) {
            for (size_t i = 0; i < m_fields.size(); ++i)
                if (zmenena & (quint64(1) << i))
                    sets << m_fields[i].name + QStringLiteral("=?");
            kept = &prikaz(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_updateTable, sets.join(u','), podminka));
        }
        p = kept;
    } else {
        p = &prikaz(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_updateTable, sets.join(u','), podminka));
    }
    // The condition includes the key, so one row is the only good result. zmenenoJinde() always
    // ends with an exception, so post() does not go on to commit.
    if (p->spust(vals).zmeneno != 1)
        zmenenoJinde();
}

const QString &Dataset::podminkaZaznamu()
{
    // Built once and kept until uvolniPrikazy(), since it depends on the fields of the current
    // opening. Its conditions follow m_fields, and callers have to supply the values in that same
    // order, the key included.
    if (m_podminka.isEmpty()) {
        const SqlDialekt &dialekt = stroj().dialekt();
        QStringList podminky;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const QString &jmeno = m_fields[i].name;
            // The key can be compared with a plain "=". Other fields may be null, and in SQL a
            // comparison of null with "=" is never true, so the dialect supplies theirs.
            if (int(i) == m_keyIndex)
                podminky << jmeno + QStringLiteral("=?");
            else
                podminky << dialekt.stejne(jmeno, isDateType(m_fields[i].type));
        }
        m_podminka = podminky.join(QStringLiteral(" AND "));
    }
    return m_podminka;
}

QString Dataset::textZaznamu(const QVector<QVariant> &hodnoty) const
{
    QString text;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (int(i) == m_keyIndex)
            continue;
        const QVariant &v = hodnoty[int(i)];
        QString hodnota;
        // Only the day is shown, without leading zeros: "10.3.2024".
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            hodnota = v.toDate().toString(QStringLiteral("d.M.yyyy"));
        else
            hodnota = v.toString();
        text += QStringLiteral("\r\n%1: %2").arg(m_fields[i].name, hodnota);
    }
    return text;
}

QVector<QVariant> Dataset::nactiZaznam(const QVariant &klic)
{
    QStringList sloupce;
    // The columns are named in the order of m_fields, so the result can be compared and exchanged
    // with m_buffer and m_puvodni by index. An empty result means that the record no longer
    // exists.
    for (const FieldDef &f : m_fields)
        sloupce << f.name;
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(sloupce.join(u','), m_updateTable, m_keyField);
    Cteni c;
    c.pole = [this](int i, const QString &, FieldType) { return m_fields[size_t(i)]; };
    c.jedenRadek = true;
    stroj().nacti(m_db, sql, {klic}, c, m_primyPristup);
    return c.rows.empty() ? QVector<QVariant>() : c.rows.copy(0);
}

void Dataset::zmenenoJinde()
{
    const QVector<QVariant> ted = nactiZaznam(m_puvodni[m_keyIndex]);
    // The record is gone. The buffer is not touched, so what the user typed stays on the screen.
    if (ted.isEmpty())
        throw ZaznamZmenenJinde(QStringLiteral(
            "Záznam byl mezitím z databáze odstraněn (jiným programem nebo jinou kopií programu). "
            "Změna nebyla uložena."));
    // The user's own changes stay; every field the user left as it was follows the database.
    for (int i = 0; i < m_buffer.size(); ++i)
        if (m_buffer[i] == m_puvodni[i])
            m_buffer[i] = ted[i];
    // From now on the fresh values count as read. If 100 was read, the user typed 120 and the
    // database now has 150, the buffer keeps 120, and the next save looks for 150 and replaces it
    // knowingly.
    m_puvodni = ted;
    m_rows.assign(m_cur, ted);
    QString text = QStringLiteral("Záznam byl mezitím změněn jinde (jiným programem nebo jinou kopií programu). "
                                  "Vaše změna nebyla uložena, nic nebylo přepsáno.\r\n\r\nV databázi je nyní:") +
                   textZaznamu(ted);
    text += QStringLiteral("\r\n\r\nVaše úpravy zůstaly rozpracované: uložíte-li je znovu, přepíšou tyto hodnoty; "
                           "zrušíte-li je, platí hodnoty z databáze.");
    if (startViewChange())
        emit rowChanged(m_cur);
    notifyData();
    throw ZaznamZmenenJinde(text);
}

void Dataset::uvolniPrikazy()
{
    // m_zmeny points to statements owned by m_prikazy, so the two have to be emptied together; a
    // pointer left behind would lead to a destroyed statement.
    m_podminka.clear();
    m_zmeny.clear();
    m_prikazy.clear();
}

namespace {

// The opening sentence of the messages about a save cut off at its commit; what follows it depends
// on what the server could tell afterwards.
const char *const TextPreruseniPriUkladani =
    "Spojení s databázovým serverem se přerušilo právě ve chvíli, kdy se záznam ukládal.";

} // namespace

// True means saved or nothing to save; false means that beforePost or onWrite refused by Abort.
// Other failures are thrown. In both failing cases the record stays open with the user's values,
// so the save can be repeated.
bool Dataset::post()
{
    requireOpen();
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return true;
    // A save left in doubt is looked up before anything else: stored, it is not written twice
    // (and asks nothing again).
    if (m_nejisty && dokonciNejistyZapis())
        return true;
    if (beforePost) {
        try {
            beforePost(*this);
        } catch (const Abort &) {
            return false;
        }
    }
    if (m_updateTable.isEmpty() || m_keyIndex < 0)
        fail(QStringLiteral("Datovou sadu nelze zapsat zpět do databáze."));
    // The last chance to reconnect: once the transaction has begun, zajistiSpojeni() does nothing.
    zajistiSpojeni();

    const bool novy = m_state == DatasetState::Insert;
    {
        const std::unique_ptr<TransakceZapisu> transakce = stroj().zacniZapis(m_db, novy ? prikazPredVlozenim : QString());
        // Runs between the start of the transaction and its commit, so what the handler writes on
        // this connection stands or falls with the record.
        if (onWrite) {
            try {
                onWrite(*this);
            } catch (const Abort &) {
                return false;
            }
        }
        QVariant key;
        if (novy)
            key = writeInsert();   // throws before anything changes here
        else
            writeUpdate();
        // False means that the commit got no answer, so the record may or may not be stored. The
        // transaction's number and the values sent are kept and the server is asked at once. If it
        // cannot answer, dokonciNejistyZapis() throws and the doubt remains for the next post().
        if (!transakce->potvrd()) {
            NejistyZapis n{transakce->cislo(), m_buffer};
            // The buffer does not have the new key yet, but the record, if it was stored, does.
            if (novy)
                n.zaznam[m_keyIndex] = key;
            m_nejisty = std::move(n);
            if (dokonciNejistyZapis())
                return true;
            throw ChybaDatabaze(QString::fromUtf8(TextPreruseniPriUkladani) +
                                QStringLiteral(" Server po obnovení spojení potvrdil, že záznam uložen nebyl.\r\n"
                                               "Záznam zůstal rozpracovaný; uložíte-li ho znovu, uloží se jednou."));
        }
        if (novy) {
            m_buffer[m_keyIndex] = key;
            // The rows change only after the commit. A new record goes to the end whatever the
            // query's order is, and takes its proper place at the next opening.
            m_rows.push(m_nextSerial++, m_buffer);
            m_cur = int(m_rows.size()) - 1;
        } else {
            m_rows.assign(m_cur, m_buffer);   // the old bytes stay unused until the next opening
        }
    }
    // Outside the block, so the transaction object is already gone when signal handlers and
    // afterPost run; they may read the data again.
    dokonciZapis();
    return true;
}

void Dataset::dokonciZapis()
{
    m_buffer.clear();
    m_modified = false;
    m_state = DatasetState::Browse;
    m_bof = m_eof = false;
    // One changed row is enough even after an insertion: with ten stored records the new one was
    // already shown as row 10, and it is stored under the same number.
    if (startViewChange())
        emit rowChanged(m_cur);
    notifyState();
    notifyData();
    notifyCurrent();
    // Called last, when the set is browsing again and the signals are out, so the handler may move
    // the cursor or reopen the set.
    if (afterPost)
        afterPost(*this);
}

// Returns true when the server confirms the save and false when it denies it. While the answer is
// unknown it throws and keeps m_nejisty, so that a later attempt asks again before writing.
bool Dataset::dokonciNejistyZapis()
{
    const QString nevi = QString::fromUtf8(TextPreruseniPriUkladani) +
                         QStringLiteral(" Zda byl uložen, zatím nelze zjistit: server není dostupný.\r\n"
                                        "Až bude server opět dostupný, uložte záznam znovu. Program nejprve zjistí, "
                                        "zda už uložen není, a podruhé ho nezapíše.");
    try {
        zajistiSpojeni();
    } catch (const Chyba &e) {
        throw ChybaDatabaze(nevi + QLatin1Char('\n') + e.message());
    }
    // Three answers are possible: stored, not stored, and empty when the server cannot say.
    std::optional<bool> potvrzeno;
    try {
        potvrzeno = stroj().osudTransakce(m_db, m_nejisty->transakce);
    } catch (const ChybaDatabaze &e) {
        throw ChybaDatabaze(nevi + QLatin1Char('\n') + e.message());
    }
    if (!potvrzeno)
        throw ChybaDatabaze(nevi);
    if (!*potvrzeno) {
        // Certainly not stored: the doubt ends, the buffer stays, and the record may be written
        // again without the risk of a duplicate.
        m_nejisty.reset();
        return false;
    }

    const NejistyZapis n = *std::exchange(m_nejisty, std::nullopt);
    // The values that were sent take the place of the buffer, because those are what the database
    // now holds.
    m_buffer = n.zaznam;
    if (m_state == DatasetState::Insert) {
        m_rows.push(m_nextSerial++, m_buffer);
        m_cur = int(m_rows.size()) - 1;
    } else {
        m_rows.assign(m_cur, m_buffer);
    }
    dokonciZapis();
    // Told after the set is back to browsing, so a handler that shows a message does not find the
    // record half saved.
    if (oznameni)
        oznameni(QString::fromUtf8(TextPreruseniPriUkladani) +
                 QStringLiteral(" Server po obnovení spojení potvrdil, že záznam uložen byl."));
    return true;
}

void Dataset::cancel()
{
    m_nejisty.reset();
    if (m_state == DatasetState::Insert) {
        const int row = int(m_rows.size());
        const bool live = startViewChange();
        if (live)
            emit beginRemoveRow(row);
        m_state = DatasetState::Browse;
        m_buffer.clear();
        // Back to the record that was current before append(), or to none in an empty set. The
        // clamp turns a remembered -1 into row 0 if there are rows by now.
        m_cur = m_rows.empty() ? -1 : std::clamp(m_insertAt, 0, int(m_rows.size()) - 1);
        if (live)
            emit endRemoveRow();
    } else if (m_state == DatasetState::Edit) {
        // m_rows was not changed by the editing, so dropping the buffer brings back the stored
        // values, or the newer ones that zmenenoJinde() put there.
        m_state = DatasetState::Browse;
        m_buffer.clear();
        if (startViewChange())
            emit rowChanged(m_cur);
    } else {
        return;
    }
    m_modified = false;
    notifyState();
    notifyData();
    notifyCurrent();
}

bool Dataset::checkBrowseMode()
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return true;
    // An untouched record is dropped without a question, so stepping off a new row that nobody
    // filled in stores nothing. False comes only from a save that a handler refused.
    if (m_modified)
        return post();
    cancel();
    return true;
}

void Dataset::remove()
{
    requireOpen();
    if (m_state == DatasetState::Insert || m_state == DatasetState::Edit)
        cancel();
    zajistiSpojeni();
    if (m_cur < 0)
        fail(QStringLiteral("Datová sada neobsahuje žádný záznam."));
    if (m_updateTable.isEmpty() || m_keyIndex < 0)
        fail(QStringLiteral("Záznam nelze odstranit z databáze."));
    // Like a change, a deletion finds the record only as it was read: one that another program
    // or copy changed meanwhile stays, and the user sees it as it is now.
    const QVector<QVariant> precteno = m_rows.copy(m_cur);
    // The condition has one mark for each field, so the values go in as they were read, the key
    // among them.
    QVariantList vals;
    for (const QVariant &v : precteno)
        vals << proDatabazi(v);
    if (prikaz(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_updateTable, podminkaZaznamu())).spust(vals).zmeneno != 1) {
        const QVector<QVariant> ted = nactiZaznam(precteno[m_keyIndex]);
        if (!ted.isEmpty()) {
            // The row now holds the current values, so if the user asks again after seeing them,
            // the deletion will match.
            m_rows.assign(m_cur, ted);
            if (startViewChange())
                emit rowChanged(m_cur);
            notifyData();
            throw ZaznamZmenenJinde(QStringLiteral("Záznam byl mezitím změněn jinde (jiným programem nebo jinou kopií "
                                                   "programu), proto nebyl odstraněn.\r\n\r\nV databázi je nyní:") +
                                    textZaznamu(ted));
        }
        // Already gone from the database: it goes from the view as the user asked.
    }

    const int row = m_cur;
    const bool live = startViewChange();
    if (live)
        emit beginRemoveRow(row);
    m_rows.erase(row);
    // The cursor moves to the record that followed, or to the new last one: of five records,
    // deleting row 2 leaves it on 2, deleting row 4 moves it to 3.
    m_cur = m_rows.empty() ? -1 : std::min(row, int(m_rows.size()) - 1);
    m_eof = m_rows.empty();
    m_bof = m_rows.empty();
    if (live)
        emit endRemoveRow();
    notifyData();
    notifyCurrent();
    if (afterDelete)
        afterDelete(*this);
}

// ==== Bookmarks ====================================================================

Bookmark Dataset::bookmark() const
{
    if (m_cur < 0 || m_state == DatasetState::Insert)
        return {};
    // A serial number stays with its record, while the row number shifts when an earlier record is
    // deleted.
    return {m_rows.serials()[size_t(m_cur)]};
}

bool Dataset::bookmarkValid(const Bookmark &b) const
{
    if (!b.isValid())
        return false;
    return m_rows.find(b.serial) >= 0;
}

void Dataset::gotoBookmark(const Bookmark &b)
{
    requireOpen();
    // A bookmark without a record is refused before checkBrowseMode(), so a failed jump does not
    // save or drop the record being edited.
    const int row = b.isValid() ? m_rows.find(b.serial) : -1;
    if (row < 0)
        fail(QStringLiteral("Záznam nebyl nalezen."));
    if (!checkBrowseMode())
        throw Abort();
    m_bof = m_eof = false;
    moveTo(row);
}

// ==== Notifications ================================================================

// Not a query: while display updates are off, the first structural change sends the view its
// one beginReset (endReset follows in enableControls) and the caller sends nothing itself.
bool Dataset::startViewChange()
{
    // True tells the caller to send its own signals now.
    if (m_disableCount == 0)
        return true;
    if (!m_pendingReset) {
        m_pendingReset = true;
        emit beginReset();
    }
    return false;
}

void Dataset::notifyState()
{
    if (m_disableCount > 0)
        m_pendingState = true;
    else
        emit stateChanged();
}

void Dataset::notifyData()
{
    if (m_disableCount > 0)
        m_pendingData = true;
    else
        emit dataChanged();
}

void Dataset::notifyCurrent()
{
    // Needs no pending flag, unlike the other two: enableControls() sends the current row in any
    // case.
    if (m_disableCount == 0)
        emit currentRowChanged(viewCurrentRow());
}

void Dataset::disableControls()
{
    // Counted, so blocks may be nested; the view wakes up when the outermost one ends.
    ++m_disableCount;
}

void Dataset::enableControls()
{
    // A call without its counterpart is ignored, because a negative count would upset later pairs.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    // The flags are taken and cleared before the first signal, since a handler may switch updates
    // off again and start a new round.
    const bool reset = std::exchange(m_pendingReset, false);
    const bool state = std::exchange(m_pendingState, false);
    m_pendingData = false;
    // The reset ends first, so the view knows the new rows before it is told which one is current.
    if (reset)
        emit endReset();
    if (state)
        emit stateChanged();
    emit dataChanged();
    emit currentRowChanged(viewCurrentRow());
}

} // namespace kasibo
