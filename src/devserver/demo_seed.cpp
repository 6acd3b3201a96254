/*
 * Seeds the demo database and its stored files. Seeder::run does all inserts inside one
 * transaction on the locked database, calling the per-kind seeders in a fixed order. Those seeders
 * share one random generator and fill the seeder's lists of users, projects, queued pictures,
 * archived application ids and account lines. Only after the commit does run draw and store each
 * queued picture, write each archive, and write the accounts file. seedDemo wraps this and turns
 * any exception into the error text.
 */
#include "demo_seed.h"

#include "archive.h"
#include "crypto.h"
#include "demo_seeder.h"
#include "log.h"
#include "schema.h"

#include <cctype>
#include <cstdlib>

namespace devserver {
namespace demo {

QS q(const std::string &s)
{
    return QString::fromStdString(s);
}

std::string privateName(const char *kind)
{
    // The result is the kind, a hyphen, then the hex form of 8 random bytes (16 hex digits). These
    // bytes do not come from the seeder's generator, so they draw nothing from it.
    return std::string(kind) + "-" + crypto::toHex(crypto::randomBytes(8));
}

Json option(const char *op, const char *title, const char *ex)
{
    Json o;
    o["op"] = op;
    // "ex" is written only when given, so an option without it has no such key. Because Json is
    // ordered, the keys come out in the order op, ex, title.
    if (ex)
        o["ex"] = ex;
    o["title"] = title;
    return o;
}

Json question(int id, int tp, const char *title, Json opts, const char *unit, const char *range)
{
    Json a;
    // The numeric id is stored as a string, while tp stays a number.
    a["id"] = std::to_string(id);
    a["tp"] = tp;
    a["title"] = title;
    if (unit)
        a["unit"] = unit;
    if (range)
        a["range"] = range;
    a["opts"] = std::move(opts);
    return a;
}

Json topic(int id, int tp, const char *title, Json awes, Json filter)
{
    Json t;
    t["id"] = std::to_string(id);
    t["tp"] = tp;
    t["title"] = title;
    t["awes"] = std::move(awes);
    t["filter"] = std::move(filter);
    return t;
}

std::string Seeder::phone()
{
    static const char *const prefixes[] = {"135", "136", "137", "138", "139", "150", "151", "158", "186", "188"};
    std::string p;
    // An 11-digit number: a 3-digit prefix chosen by pick(10), then 8 random digits. It is redrawn
    // until no earlier account has it, so every account is distinct. Each redraw uses more
    // generator draws and shifts all data seeded after it.
    do {
        p = prefixes[pick(10)];
        for (int i = 0; i < 8; ++i)
            p += char('0' + pick(10));
    } while (m_accounts.count(p));
    m_accounts.insert(p);
    return p;
}

// The environment may fix the demo passwords: QEL_DEMO_PASSWORD for every account, or
// QEL_DEMO_PASSWORD_SUPER_ADMIN, _PLATFORM_STAFF, _MERCHANT_STAFF per role.
std::string Seeder::password(const std::string &role)
{
    std::string upper;
    for (char c : role)
        upper += char(std::toupper(static_cast<unsigned char>(c)));
    // The role is upper-cased into the variable name, so "merchant_staff" reads
    // QEL_DEMO_PASSWORD_MERCHANT_STAFF. A set but empty variable counts as unset. The per-role
    // value wins over the shared one, and with neither the password is 12 random alphanumerics.
    if (const char *v = std::getenv(("QEL_DEMO_PASSWORD_" + upper).c_str()); v && *v)
        return v;
    if (const char *v = std::getenv("QEL_DEMO_PASSWORD"); v && *v)
        return v;
    return crypto::randomAlnum(12);
}

bool Seeder::run(std::string *error)
{
    {
        // The database lock and the transaction last only for this block. Drawing pictures and
        // writing files afterwards happens without holding the database.
        auto db = m_be.db.lock();
        Transaction tx(db);
        db.run("UPDATE shops SET info=?1 WHERE id=0", Json{{"name", "Qel健康服务平台"},
                                                           {"owner", "Qel"},
                                                           {"addr", "上海市徐汇区漕溪北路1号"},
                                                           {"idno", "91310104MA1DEMO00X"},
                                                           {"idpic", ""},
                                                           {"phone", "400-800-1234"}}
                                                          .dump());
        // Every seeder draws from the same generator, so changing this order changes the seeded
        // data and ids.
        seedMerchants(db);
        seedStaff(db);
        seedUsers(db);
        seedMoreStaff(db);
        seedCategories(db);
        seedProjects(db);
        seedPlacements(db);
        seedApplications(db);
        seedCards(db);
        seedLibrary(db);
        seedReviews(db);
        seedRootAds(db);
        seedProjectStates(db);
        // Only pictures with an owner get an objects row: a user id above 0 or a merchant id of 0
        // or more. The defaults (0, -1) leave a picture ownerless. INSERT OR IGNORE skips a bucket
        // and name already recorded.
        for (const auto &job : m_pictures)
            if (job.uid > 0 || job.sid >= 0)
                db.run("INSERT OR IGNORE INTO objects(bucket, name, uid, sid) VALUES(?1, ?2, ?3, ?4)", job.bucket,
                       job.name, job.uid, job.sid);
        db.run("INSERT INTO meta(key, value) VALUES('seed', 'demo')");
        tx.commit();
    }
    // Pictures are drawn only now, after the rows are committed. An empty drawing counts as a
    // failure, and the first failure stops the run with the committed rows left in place.
    for (const auto &job : m_pictures) {
        const QByteArray bytes = job.draw();
        if (bytes.isEmpty() ||
            !m_be.store.put(job.bucket, job.name, std::string_view(bytes.constData(), size_t(bytes.size())))) {
            *error = "cannot store the picture " + job.bucket + "/" + job.name;
            return false;
        }
    }
    for (int64_t id : m_archives)
        if (!writeArchive(m_be, id)) {
            *error = "cannot write the archive of application " + std::to_string(id);
            return false;
        }
    std::string accounts;
    for (const auto &line : m_accountLines)
        accounts += line + "\n";
    // The accounts file holds one line per account, each ending in a newline.
    if (!writePrivateFile(m_dir.accountsFile(), accounts)) {
        *error = "cannot write " + m_dir.accountsFile().string();
        return false;
    }
    Log::line("demo seed: " + std::to_string(m_users.size()) + " users, " + std::to_string(m_projects.size()) +
              " projects, " + std::to_string(m_pictures.size()) + " pictures, " + std::to_string(m_archives.size()) +
              " archived documents");
    return true;
}

} // namespace demo

bool seedDemo(Backend &backend, DataDir &dir, std::string *error)
{
    // Any exception thrown while building or running the seeder becomes the error text. The caller
    // must pass a non-null error.
    try {
        demo::Seeder seeder(backend, dir);
        return seeder.run(error);
    } catch (const std::exception &e) {
        *error = e.what();
        return false;
    }
}

} // namespace devserver
