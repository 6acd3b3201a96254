/*
 * Creates the SQLite tables on a new database, upgrades an older one, and inserts categories so
 * that they never take a home-slot id. ensureSchema reads the version from the meta row 'schema'.
 * A new database gets the version-1 tables, then every migration in order, the current version
 * number and the platform's merchant row with id 0. An existing database at an older version gets
 * only the steps it lacks, together with the version update, inside one transaction. kMigrations
 * must stay in version order, with entry n-1 leading from version n to n+1.
 */
#include "schema.h"

#include <ctime>

namespace devserver {
namespace {

// The version written into meta for a new database and the one every older database is raised to;
// it must equal the number of entries in kMigrations plus one (3 = 2 + 1).
constexpr int kSchemaVersion = 3;

// The version-1 tables, run only on a new database and always followed by every migration, so new
// and upgraded databases end with the same tables; a change here that is not also a migration
// makes them differ. stars_object and actlogs_object made here are dropped and re-created by the
// step to version 3.
const char *const kSchema = R"SQL(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE users(
  id INTEGER PRIMARY KEY AUTOINCREMENT, qel_id TEXT NOT NULL DEFAULT '', acct TEXT NOT NULL UNIQUE,
  nick TEXT NOT NULL DEFAULT '', gender INTEGER NOT NULL DEFAULT 0, info TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '', cert INTEGER NOT NULL DEFAULT 0, coin INTEGER NOT NULL DEFAULT 0,
  inviter INTEGER NOT NULL DEFAULT 0, ship INTEGER NOT NULL DEFAULT 0, remark TEXT NOT NULL DEFAULT '',
  last INTEGER NOT NULL DEFAULT 0, stat INTEGER NOT NULL DEFAULT 0, passwd TEXT NOT NULL DEFAULT '',
  passwd_at INTEGER NOT NULL DEFAULT 0, session_gen INTEGER NOT NULL DEFAULT 0, create_at INTEGER NOT NULL);
CREATE TABLE auth_codes(
  id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, code_hash TEXT NOT NULL,
  issued_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX auth_codes_uid ON auth_codes(uid, issued_at);
CREATE TABLE shops(
  id INTEGER PRIMARY KEY AUTOINCREMENT, alias TEXT NOT NULL DEFAULT '', info TEXT NOT NULL DEFAULT '',
  waiter TEXT NOT NULL DEFAULT '', bank TEXT NOT NULL DEFAULT '', city INTEGER NOT NULL DEFAULT 0,
  term INTEGER NOT NULL DEFAULT 0, owner INTEGER NOT NULL DEFAULT 0, stat INTEGER NOT NULL DEFAULT 1,
  create_at INTEGER NOT NULL);
CREATE TABLE actors(
  id INTEGER PRIMARY KEY AUTOINCREMENT, sid INTEGER NOT NULL, uid INTEGER NOT NULL,
  tp INTEGER NOT NULL DEFAULT 0, acl TEXT NOT NULL DEFAULT '', create_at INTEGER NOT NULL, UNIQUE(sid, uid));
CREATE INDEX actors_uid ON actors(uid);
CREATE TABLE goods(
  id INTEGER PRIMARY KEY AUTOINCREMENT, tp INTEGER NOT NULL DEFAULT 0, act INTEGER NOT NULL DEFAULT 0,
  sid INTEGER NOT NULL DEFAULT 0, shop TEXT NOT NULL DEFAULT '', banner TEXT NOT NULL DEFAULT '',
  alias TEXT NOT NULL DEFAULT '', tags TEXT NOT NULL DEFAULT '', intro TEXT NOT NULL DEFAULT '',
  spec TEXT NOT NULL DEFAULT '', body TEXT NOT NULL DEFAULT '', exp INTEGER NOT NULL DEFAULT 0,
  addr TEXT NOT NULL DEFAULT '', price INTEGER NOT NULL DEFAULT 0, tip INTEGER NOT NULL DEFAULT 0,
  quota INTEGER NOT NULL DEFAULT 0, term INTEGER NOT NULL DEFAULT 0, stock INTEGER NOT NULL DEFAULT 0,
  sale INTEGER NOT NULL DEFAULT 0, stat INTEGER NOT NULL DEFAULT 0, star INTEGER NOT NULL DEFAULT 0,
  cited INTEGER NOT NULL DEFAULT 0, create_at INTEGER NOT NULL);
CREATE INDEX goods_sid ON goods(sid);
CREATE TABLE stars(
  id INTEGER PRIMARY KEY AUTOINCREMENT, otp INTEGER NOT NULL, oid INTEGER NOT NULL, tp INTEGER NOT NULL DEFAULT 0,
  hat INTEGER NOT NULL DEFAULT 0, body TEXT NOT NULL DEFAULT '', banner TEXT NOT NULL DEFAULT '',
  aid INTEGER NOT NULL DEFAULT 0, author TEXT NOT NULL DEFAULT '', stat INTEGER NOT NULL DEFAULT 0,
  create_at INTEGER NOT NULL);
CREATE INDEX stars_object ON stars(otp, oid);
CREATE TABLE cards(
  id INTEGER PRIMARY KEY AUTOINCREMENT, owner INTEGER NOT NULL DEFAULT 0, tp INTEGER NOT NULL DEFAULT 0,
  title TEXT NOT NULL DEFAULT '', btp INTEGER NOT NULL DEFAULT 0, body TEXT NOT NULL DEFAULT '',
  meta TEXT NOT NULL DEFAULT '', share INTEGER NOT NULL DEFAULT 0, aid INTEGER NOT NULL DEFAULT 0,
  author TEXT NOT NULL DEFAULT '', create_at INTEGER NOT NULL);
CREATE INDEX cards_owner ON cards(owner, tp);
CREATE TABLE catas(
  id INTEGER PRIMARY KEY AUTOINCREMENT, parent_id INTEGER NOT NULL DEFAULT 0, alias TEXT NOT NULL DEFAULT '',
  hat INTEGER NOT NULL DEFAULT 0, stat INTEGER NOT NULL DEFAULT 0, create_at INTEGER NOT NULL);
CREATE TABLE tags(
  id INTEGER PRIMARY KEY AUTOINCREMENT, tp INTEGER NOT NULL DEFAULT 0, cid INTEGER NOT NULL DEFAULT 0,
  oid INTEGER NOT NULL DEFAULT 0, otp INTEGER NOT NULL DEFAULT 0, hat INTEGER NOT NULL DEFAULT 0,
  stat INTEGER NOT NULL DEFAULT 0, create_at INTEGER NOT NULL);
CREATE INDEX tags_object ON tags(otp, oid);
CREATE INDEX tags_place ON tags(cid, tp);
CREATE TABLE requs(
  id INTEGER PRIMARY KEY AUTOINCREMENT, tp INTEGER NOT NULL DEFAULT 0, act INTEGER NOT NULL DEFAULT 0,
  sn TEXT NOT NULL UNIQUE, bid INTEGER NOT NULL DEFAULT 0, buyer TEXT NOT NULL DEFAULT '',
  sid INTEGER NOT NULL DEFAULT 0, shop TEXT NOT NULL DEFAULT '', exp INTEGER NOT NULL DEFAULT 0,
  addr TEXT NOT NULL DEFAULT '', remark TEXT NOT NULL DEFAULT '', uid INTEGER NOT NULL DEFAULT 0,
  due TEXT NOT NULL DEFAULT '', gid INTEGER NOT NULL DEFAULT 0, alias TEXT NOT NULL DEFAULT '',
  tags TEXT NOT NULL DEFAULT '', intro TEXT NOT NULL DEFAULT '', num INTEGER NOT NULL DEFAULT 1,
  stat INTEGER NOT NULL DEFAULT 0, create_at INTEGER NOT NULL);
CREATE INDEX requs_shop ON requs(sid, create_at);
CREATE INDEX requs_time ON requs(create_at);
CREATE TABLE actlogs(
  id INTEGER PRIMARY KEY AUTOINCREMENT, tp INTEGER NOT NULL DEFAULT 1, oid INTEGER NOT NULL,
  prev INTEGER NOT NULL DEFAULT 0, next INTEGER NOT NULL DEFAULT 0, aid INTEGER NOT NULL DEFAULT 0,
  actor TEXT NOT NULL DEFAULT '', action TEXT NOT NULL DEFAULT '', info TEXT NOT NULL DEFAULT '',
  shop TEXT NOT NULL DEFAULT '', create_at INTEGER NOT NULL);
CREATE INDEX actlogs_object ON actlogs(tp, oid);
)SQL";

// Version 1 to 2: sign-in lockout, wrong codes counted, archives owed after a crash, owners of
// list pictures.
const char *const kToVersion2 = R"SQL(
ALTER TABLE users ADD COLUMN locked_until INTEGER NOT NULL DEFAULT 0;
CREATE TABLE login_failures(uid INTEGER NOT NULL, at INTEGER NOT NULL);
CREATE INDEX login_failures_uid ON login_failures(uid, at);
ALTER TABLE auth_codes ADD COLUMN attempts INTEGER NOT NULL DEFAULT 0;
ALTER TABLE requs ADD COLUMN archive_due INTEGER NOT NULL DEFAULT 0;
CREATE TABLE objects(
  bucket TEXT NOT NULL, name TEXT NOT NULL, uid INTEGER NOT NULL DEFAULT 0, sid INTEGER NOT NULL DEFAULT -1,
  PRIMARY KEY(bucket, name));
)SQL";

// Version 2 to 3: the lists read through indexes that match their filters and orders (merchant,
// status and time of applications; the records of one owner, the reviews and the step log of one
// object newest or oldest first; the users waiting for a check), and the rights checks find the
// applications of a user and those naming a beneficiary without reading every application.
const char *const kToVersion3 = R"SQL(
CREATE INDEX requs_shop_stat ON requs(sid, stat, create_at);
CREATE INDEX requs_stat ON requs(stat, create_at);
CREATE INDEX requs_applicant ON requs(uid, sid);
ALTER TABLE requs ADD COLUMN due_uid AS (CASE WHEN json_valid(due) THEN json_extract(due, '$.user.uid') END);
CREATE INDEX requs_beneficiary ON requs(due_uid, sid);
CREATE INDEX cards_records ON cards(owner, tp, create_at DESC);
DROP INDEX stars_object;
CREATE INDEX stars_object ON stars(otp, oid, create_at);
DROP INDEX actlogs_object;
CREATE INDEX actlogs_object ON actlogs(tp, oid, create_at);
CREATE INDEX users_waiting ON users(id) WHERE cert IN (1, 3, 5);
)SQL";

// The steps from each earlier version to the next.
const char *const kMigrations[] = {kToVersion2, kToVersion3};

} // namespace

bool isHomeSlot(int64_t cid)
{
    // Any other value, including 0 and negative ids, answers false.
    return cid == 10 || cid == 20 || cid == 80;
}

// Each pass inserts a row; when it gets a home-slot id, the next pass deletes it and inserts
// again. Because catas uses AUTOINCREMENT, SQLite never hands a deleted id out again: after id 9
// the first insert gets 10, which is deleted, and the second gets 11. No transaction of its own is
// opened, so the caller's lock covers the delete and the re-insert.
int64_t insertCata(Db::Lock &db, int64_t parent, std::string_view alias, int64_t hat, int64_t stat, int64_t createAt)
{
    int64_t id = 0;
    do {
        // id is 0 only on the first pass, so nothing is deleted then; later passes remove the row
        // whose id was a home slot.
        if (id)
            db.run("DELETE FROM catas WHERE id=?1", id);
        db.run("INSERT INTO catas(parent_id, alias, hat, stat, create_at) VALUES(?1, ?2, ?3, ?4, ?5)", parent, alias,
               hat, stat, createAt);
        id = db.lastInsertId();
    } while (isHomeSlot(id));
    return id;
}

void ensureSchema(Db &db)
{
    auto l = db.lock();
    // A database without the meta table is taken as new; one that has it must carry a version this
    // server accepts.
    const bool exists = l.scalar("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='meta'", 0) > 0;
    if (exists) {
        // A missing schema row gives the default 0, which the next check refuses like any version
        // outside 1..kSchemaVersion; a database newer than this server is refused, not touched.
        const int64_t version = l.scalar("SELECT CAST(value AS INTEGER) FROM meta WHERE key='schema'", 0);
        if (version < 1 || version > kSchemaVersion)
            throw DbError("the database has schema version " + std::to_string(version) + ", this server needs " +
                          std::to_string(kSchemaVersion));
        // A current database returns without a transaction or any write.
        if (version == kSchemaVersion)
            return;
        Transaction tx(l);
        // Runs the steps from the stored version up: from version 1 it runs kMigrations[0] and
        // then kMigrations[1], and from version 2 only kMigrations[1].
        for (int64_t v = version; v < kSchemaVersion; ++v)
            l.exec(kMigrations[v - 1]);
        // The version is raised only after every step has run, and before the commit.
        l.run("UPDATE meta SET value=?1 WHERE key='schema'", std::to_string(kSchemaVersion));
        tx.commit();
        return;
    }
    // On a new database, tables, migrations, version row and platform merchant are written in one
    // transaction.
    Transaction tx(l);
    l.exec(kSchema);
    for (const char *migration : kMigrations)
        l.exec(migration);
    l.run("INSERT INTO meta(key, value) VALUES('schema', ?1)", std::to_string(kSchemaVersion));
    // The platform gets the explicit id 0, which the merchant routes treat as the platform itself;
    // with AUTOINCREMENT, later merchants start at 1. The creation time is the wall clock, not a
    // call's time.
    l.run("INSERT INTO shops(id, alias, info, stat, create_at) VALUES(0, ?1, '', 1, ?2)", kPlatformName,
          int64_t(std::time(nullptr)));
    tx.commit();
}

} // namespace devserver
