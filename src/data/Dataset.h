#pragma once
// A dataset: a query result held in memory with a cursor, states, events and notifications.
// Every record rule of the ledger hangs on its events; the grid, the status panel and the
// edit dialog follow its notifications.

#include "data/Errors.h"
#include "data/RowStore.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kasibo {

class PrikazZapisu;
class Stroj;

enum class FieldType {
    AutoInc,
    SmallInt,
    Integer,
    Word,
    Float,
    BCD,
    Currency,
    LargeInt,
    String,
    WideString,
    Memo,
    Boolean,
    Date,
    Time,
    DateTime,
    Blob,
};

bool isIntegerType(FieldType t);
bool isNumericType(FieldType t);
bool isTextType(FieldType t);
bool isDateType(FieldType t);

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;             // characters of a text field, 0 otherwise
    QString displayFormat;    // date display pattern (see ledger/Format.h), empty = system's
};

enum class DatasetState { Inactive, Browse, Edit, Insert };

// A bookmark names one record of one opening of the dataset.
struct Bookmark
{
    quint64 serial = 0;
    bool isValid() const { return serial != 0; }
};

class Dataset : public QObject
{
    Q_OBJECT
public:
    explicit Dataset(QSqlDatabase db, QObject *parent = nullptr);
    ~Dataset() override;

    // --- the query -------------------------------------------------------------------
    void setCommandText(const QString &sql, const QVariantList &parameters = {});
    QString commandText() const { return m_sql; }
    // Declared types of columns (SQLite reports none for computed ones).
    void declareField(const QString &name, FieldType type, int size = 0);
    void clearDeclaredFields()
    {
        m_declared.clear();
        m_declaredNames.clear();
    }
    // Write-back: post and remove change this table, rows found by the key column.
    void setUpdateTable(const QString &table, const QString &keyField);

    // Reading and writing go straight through the engine's own library (Stroj), else through
    // Qt's query as for any other engine. Off, both go through Qt's query: tests use it to run
    // the generic path on a real database. The writing transaction is always the engine's.
    // Set while closed.
    void setDirectAccess(bool on) { m_primyPristup = on; }

    void open();   // throws ChybaDatabaze; the dataset stays closed then
    void close();
    bool isOpen() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }
    QSqlDatabase database() const { return m_db; }
    // Another connection (the ledger moved to another engine); closes the dataset first.
    void setDatabase(QSqlDatabase db);

    // --- fields ----------------------------------------------------------------------
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &field(int index) const { return m_fields[size_t(index)]; }
    const std::vector<FieldDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;      // -1 when missing (case-insensitive)
    int fieldByName(const QString &name) const;     // throws ChybaDatabaze when missing
    void setDisplayFormat(const QString &fieldName, const QString &pattern);

    // --- cursor ----------------------------------------------------------------------
    int recordCount() const { return int(m_rows.size()); }
    // 1-based position of the current record; -1 while inserting or with no record.
    int recNo() const;
    int currentRow() const { return m_cur; } // 0-based row, -1 when none
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_rows.empty(); }
    void first();
    void last();
    void next();
    void prior();
    // Moves to the 1-based position (clamped). Saves or drops a pending edit like the moves.
    void setRecNo(int recNo);

    // --- values of the current record (the edit buffer while editing) ----------------
    QVariant value(int field) const;
    QVariant value(const QString &name) const { return value(fieldByName(name)); }
    bool isNull(const QString &name) const { return value(name).isNull(); }
    int asInteger(const QString &name) const { return value(name).toInt(); }
    qint64 asLargeInt(const QString &name) const { return value(name).toLongLong(); }
    QString asString(const QString &name) const { return value(name).toString(); }
    QDateTime asDateTime(const QString &name) const { return value(name).toDateTime(); }
    // Writes a field; only in edit or insert state.
    void setValue(int field, const QVariant &v);
    void setValue(const QString &name, const QVariant &v) { setValue(fieldByName(name), v); }

    // Stored value of any row without moving the cursor.
    QVariant rowValue(int row, int field) const { return m_rows.at(row, field); }
    bool rowModified() const { return m_modified; }
    // What a view shows: stored rows, the edit buffer for the record being edited, and the
    // new record as the last view row while inserting.
    int viewRowCount() const { return recordCount() + (m_state == DatasetState::Insert ? 1 : 0); }
    int viewCurrentRow() const { return m_state == DatasetState::Insert ? recordCount() : m_cur; }
    QVariant viewValue(int row, int field) const;

    // --- editing ---------------------------------------------------------------------
    // A saved edit stores the record anew; its old bytes stay in the row store, unused, until
    // the dataset is next opened. A session edits few records, and reopening (every sort,
    // renumbering) reclaims them.
    // Insert state with an empty buffer, then after-insert runs; when after-insert throws,
    // the insert is cancelled and the error passes on.
    void append();
    void edit();              // edit state on the current record
    // Runs before-post, then writes. Returns false when before-post refused (silent abort):
    // nothing is written and the state and values stay. Throws ChybaDatabaze when the
    // database refuses; the dataset stays as it was.
    //
    // The write runs in a writing transaction of its own (unless one is already open), begun
    // before onWrite so that what onWrite reads stays true until the record is written.
    // A changed record is written only where the database still holds the values it was read
    // with; otherwise ZaznamZmenenJinde: nothing is written, the stored copy of the record
    // takes what the database holds now, the fields the user did not change follow it, and the
    // dataset stays in edit state with the user's changes.
    bool post();
    void cancel();
    // Deletes the current record (browse state). A record that the database no longer holds as it
    // was read is not deleted: ZaznamZmenenJinde, and the stored copy takes the current values.
    void remove();
    // Saves a changed record or drops an unchanged edit; false when the save was refused.
    bool checkBrowseMode();

    // --- bookmarks and display updates -----------------------------------------------
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark &b) const;
    void gotoBookmark(const Bookmark &b);   // throws ChybaDatabaze when the record is gone
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- events set by the owner ------------------------------------------------------
    std::function<void(Dataset &)> afterInsert;
    std::function<void(Dataset &)> beforePost;   // throws Abort to refuse
    std::function<void(Dataset &)> afterPost;
    // Inside the writing transaction, right before the record is written; throws Abort to
    // refuse (the transaction is rolled back).
    std::function<void(Dataset &)> onWrite;
    // The first statement of a new record's writing transaction, before onWrite (the ledger's
    // numbering lock); it goes with the transaction's beginning where the engine can. Empty: none.
    QString prikazPredVlozenim;
    std::function<void(Dataset &)> afterDelete;

    // A server connection found broken outside a transaction: opens it again, or throws the
    // lost-connection error. Set by the connection's owner (the ledger), which also listens and
    // reads anew. Every reading runs through it once more after a connection broke under it;
    // a save and a deletion begin on a connection opened again. Without it a broken connection
    // stays broken.
    std::function<void()> znovuPripojit;
    // Tells the user something that is no error: a save whose end was in doubt went through.
    std::function<void(const QString &)> oznameni;

    // Fault point for tests only: the next COMMIT of a save on a server loses its connection
    // just before it is sent, or right after it was sent and before the answer is read. One shot.
    enum class PreruseniPotvrzeni { Ne, PredOdeslanim, PoOdeslani };
    static inline PreruseniPotvrzeni testPreruseniPotvrzeni = PreruseniPotvrzeni::Ne;
    // Runs right after that cut, before the save asks the server what became of it (a test may
    // stop the server there). One shot.
    static inline std::function<void()> testPoPreruseniPotvrzeni;

signals:
    // The notifications of linked controls: when one step changes both, state comes first.
    void stateChanged();
    void dataChanged();

    // Finer notifications for views (a grid model). View rows are the stored rows plus,
    // while inserting, the new record after the last one. While display updates are off a
    // view gets one beginReset() at the first change and endReset() when they come back on.
    void beginReset();
    void endReset();
    void beginInsertRow(int row);
    void endInsertRow();
    void beginRemoveRow(int row);
    void endRemoveRow();
    void rowChanged(int row);
    void currentRowChanged(int row);

private:
    const Stroj &stroj() const;   // the engine of the connection
    FieldDef makeField(const QString &name, FieldType guessed) const;
    QVariant hodnotaPole(const QVariant &v, int field) const;
    void requireOpen() const;
    void moveTo(int row);
    void notifyState();
    void notifyData();
    void notifyCurrent();
    // Starts a structural change of the view rows: true when the caller emits the fine
    // signals itself, false while display updates are off (the view then gets one reset).
    bool startViewChange();
    PrikazZapisu &prikaz(const QString &sql);   // prepared once per opening; throws
    void uvolniPrikazy();
    QVariant writeInsert();      // returns the new key
    void writeUpdate();
    // The WHERE that finds a record only as it was read: its key and every value.
    const QString &podminkaZaznamu();
    QString textZaznamu(const QVector<QVariant> &hodnoty) const;
    // The record with this key as the database holds it now; empty when it is gone.
    QVector<QVariant> nactiZaznam(const QVariant &klic);
    [[noreturn]] void zmenenoJinde();
    void nactiVysledek();
    // A server connection that no statement can use any more.
    bool spojeniPreruseno() const;
    // No transaction of this connection is open (or the one that was went with the connection).
    bool mimoTransakci() const;
    void zajistiSpojeni();
    // The end of a save once the record is stored: browse state, notifications, after-post.
    void dokonciZapis();
    // A save whose COMMIT lost its connection on the way: what the server says became of it.
    // True stored (the save is then finished here), false not stored; throws while the server
    // cannot tell yet (the save stays in doubt).
    bool dokonciNejistyZapis();
    struct NejistyZapis
    {
        qint64 transakce = 0;
        QVector<QVariant> zaznam;   // the record as written, with its new key
    };
    std::optional<NejistyZapis> m_nejisty;
    [[noreturn]] void fail(const QString &message) const;

    QSqlDatabase m_db;
    QString m_sql;
    QVariantList m_params;
    QHash<QString, std::pair<FieldType, int>> m_declared;
    QHash<QString, QString> m_declaredNames;   // the spelling a declared field is known by
    QString m_updateTable;
    QString m_keyField;
    int m_keyIndex = -1;
    bool m_primyPristup = true;
    std::map<QString, std::unique_ptr<PrikazZapisu>> m_prikazy;   // writing statements kept while open
    std::map<quint64, PrikazZapisu *> m_zmeny;   // UPDATE statements by the mask of changed fields
    QString m_podminka;                          // WHERE of an UPDATE: the key and the values as read

    std::vector<FieldDef> m_fields;
    RowStore m_rows;
    // The size of the last reading, which the next reading of the same statement reserves.
    struct OdhadCteni
    {
        QString sql;
        qsizetype bajtu = 0;
        size_t radku = 0;
    } m_odhad;
    quint64 m_nextSerial = 1;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    DatasetState m_state = DatasetState::Inactive;

    QVector<QVariant> m_buffer;   // the record being edited or inserted
    QVector<QVariant> m_puvodni;  // the edited record as stored, for what changed
    bool m_modified = false;
    int m_insertAt = -1;          // row the insert returns to when cancelled

    int m_disableCount = 0;
    bool m_pendingState = false;
    bool m_pendingData = false;
    bool m_pendingReset = false;
};

} // namespace kasibo
