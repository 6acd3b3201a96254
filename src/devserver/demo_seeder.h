#pragma once

// The demo seed's own parts, shared by the files that seed each kind of data.
#include "backend.h"
#include "data_dir.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace devserver::demo {

using Json = nlohmann::ordered_json;
using QS = QString;

constexpr int64_t kDay = 24 * 3600;
constexpr int64_t kHour = 3600;

QS q(const std::string &s);

// Pictures of people's documents, signatures and health records are public by link like every
// object, so their names are not guessable.
std::string privateName(const char *kind);

// Questionnaire records: an option, a question, a topic of questions.
Json option(const char *op, const char *title, const char *ex = nullptr);
Json question(int id, int tp, const char *title, Json opts = Json::array(), const char *unit = nullptr,
              const char *range = nullptr);
Json topic(int id, int tp, const char *title, Json awes, Json filter = Json::object());

struct Place {
    const char *city;
    const char *road;
    const char *region;
};

struct GoodsSeed {
    int64_t sid;
    int64_t tp;  // 1 knowledge, 2 service, 3 goods
    int64_t act; // approval flow
    int64_t exp; // delivery mode
    int64_t stat;
    const char *alias;
    const char *tags;
    const char *intro;
    const char *addr;
    int64_t stock;
    int64_t quota;
    const char *leaf1;
    const char *leaf2;
    int spec; // questionnaire kind: 0 none, 1 chronic, 2 elderly, 3 child, 4 general
};

struct Person {
    int64_t id = 0;
    std::string acct;
    std::string nick;
    std::string name;
    int gender = 0;
    int64_t birth = 0;
    std::string idno;
    std::string addr;
    const Place *place = nullptr;
};

struct ProjectRow {
    int64_t id;
    const GoodsSeed *seed;
    Json spec;
    std::string shop;
    int64_t sale = 0;
};

struct PictureJob {
    std::string bucket;
    std::string name;
    std::function<QByteArray()> draw;
    // Who holds a list picture: the user it came from, and for carousel pictures the merchant.
    int64_t uid = 0;
    int64_t sid = -1;
};

// Seeds the demo in one transaction with one random generator, kind by kind in the order run() gives
// (demo_seed.cpp); each kind is seeded in its own file: the people (demo_people.cpp), the categories,
// projects, placements and reviews (demo_projects.cpp), the applications (demo_applications.cpp)
// and the health cards (demo_cards.cpp). The order fixes the draws, and with them the data and ids.
class Seeder {
public:
    Seeder(Backend &backend, DataDir &dir) : m_be(backend), m_dir(dir), m_rng(20240601u)
    {
        m_now = int64_t(std::time(nullptr));
    }

    bool run(std::string *error);

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    int64_t between(int64_t a, int64_t b) { return std::uniform_int_distribution<int64_t>(a, b)(m_rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    std::string phone();
    std::string password(const std::string &role);
    void picture(std::string bucket, std::string name, std::function<QByteArray()> draw, int64_t uid = 0,
                 int64_t sid = -1)
    {
        m_pictures.push_back({std::move(bucket), std::move(name), std::move(draw), uid, sid});
    }

    void seedMerchants(Db::Lock &db);
    void seedStaff(Db::Lock &db);
    void seedMoreStaff(Db::Lock &db);
    void seedUsers(Db::Lock &db);
    void seedCategories(Db::Lock &db);
    void seedProjects(Db::Lock &db);
    void seedPlacements(Db::Lock &db);
    void seedRootAds(Db::Lock &db);
    void seedApplications(Db::Lock &db);
    void seedCards(Db::Lock &db);
    void seedLibrary(Db::Lock &db);
    void seedReviews(Db::Lock &db);
    void seedProjectStates(Db::Lock &db);
    ProjectRow insertProject(Db::Lock &db, const GoodsSeed &g, int n, bool withCover);

    Json answerFor(const Json &q, int64_t requId, int64_t applicant, int index);
    Json filledLib(const Json &spec, int64_t requId, int64_t applicant);

    Backend &m_be;
    DataDir &m_dir;
    std::mt19937 m_rng;
    int64_t m_now = 0;
    std::set<std::string> m_accounts;
    std::vector<std::string> m_accountLines;
    std::vector<PictureJob> m_pictures;
    std::vector<int64_t> m_archives;
    std::vector<std::string> m_merchantNames;                                     // by merchant id, 0 = platform
    std::map<int64_t, std::vector<std::pair<int64_t, std::string>>> m_staffBySid; // uid, nick
    std::vector<Person> m_users;
    std::map<std::string, int64_t> m_leafIds;
    std::vector<ProjectRow> m_projects;
};

} // namespace devserver::demo
