// Who adds and removes a route's photos: the photos of a new route go up before its document, a
// stored route's photos are never replaced, and a photo goes only once no route names it.
#include "tests/platform/backend/storage_rules/StorageRulesFixture.h"

#include <QHash>

#include <chrono>

namespace vrex::testing {
namespace {

using firestore::ValueList;
using firestore::ValueMap;

enum class Act {
    Upload,
    Remove,
    Name,          // the route document is written naming the photos (the route's author, one co-author)
    NameAsBackup,  // the route names the photos only as the uncropped originals of a crop
    DropRoute,     // the route document is deleted
    Held,          // the file is in the store (allowed) or gone (not allowed)
};

struct Step {
    const char* what;
    const char* who;  // author, coauthor, stranger, admin
    Act act;
    const char* paths;  // one path, or for Name and NameAsBackup the photos, separated by spaces
    bool allowed = true;
};

class RoutePhotoRulesTest : public StorageRulesTest {
protected:
    void SetUp() override
    {
        StorageRulesTest::SetUp();
        for (const char* name : {"author", "coauthor", "stranger", "admin", "wallAuthor"}) {
            people_.insert(QString::fromLatin1(name), person(QString::fromLatin1(name)));
        }
        seed("roles/" + uid("admin"), {{"role", "admin"}});
    }

    QString uid(const char* name) const { return people_.value(QString::fromLatin1(name)); }

    // The route document that keeps the photos of the photo's folder.
    static QString routeDocumentOf(const QString& photo)
    {
        const QStringList segments = photo.split('/');
        const bool outdoor = segments[1].startsWith("o-");
        return (outdoor ? "outdoorAreas/" : "walls/") + segments[1] + (outdoor ? "/problems/" : "/routes/") + segments[3];
    }

    void nameInRoute(const QStringList& photos, bool asBackups)
    {
        ValueList urls;
        ValueList backups;
        for (const QString& photo : photos) {
            const QString url = urlOf(photo);
            urls.emplace_back(url);
            backups.emplace_back(ValueMap{{"url", url}, {"cropped", "https://elsewhere.example/c.jpg"}, {"until", 1}});
        }
        ValueMap route{{"creatorId", uid("author")}, {"coAuthorIds", ValueList{uid("coauthor")}}};
        if (asBackups) {
            route.insert("photoBackups", backups);
        } else {
            route.insert("imageUrls", urls);
        }
        seed(routeDocumentOf(photos.first()), route);
    }

    void run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            const QString who = uid(step.who);
            const QStringList paths = QString::fromLatin1(step.paths).split(' ');
            switch (step.act) {
            case Act::Upload:
                EXPECT_EQ(upload(who, paths.first()).empty(), step.allowed) << step.what;
                break;
            case Act::Remove:
                EXPECT_EQ(remove(who, paths.first()).empty(), step.allowed) << step.what;
                break;
            case Act::Name:
            case Act::NameAsBackup:
                signInAs(who);
                nameInRoute(paths, step.act == Act::NameAsBackup);
                break;
            case Act::DropRoute:
                backend->firestoreEngine().backend()->commit({firestore::Write::remove(routeDocumentOf(paths.first()))},
                                                             firestore::embedded::Auth::server());
                drainEvents();
                break;
            case Act::Held:
                EXPECT_EQ(stored(paths.first()), step.allowed) << step.what;
                break;
            }
        }
    }

    QHash<QString, QString> people_;
};

TEST_F(RoutePhotoRulesTest, aRoutesPhotosAreAddedByItsMakersAndGoOnlyOnceNoRouteNamesThem)
{
    // Walls made long ago by somebody else, so only the route's own rules decide.
    const auto longAgo = firestore::Timestamp::fromDateTime(clock.now().addDays(-30));
    seed("walls/w1", {{"creatorId", uid("wallAuthor")}, {"createdAt", longAgo}});
    seed("outdoorAreas/o-area1", {{"creatorId", uid("wallAuthor")}, {"createdAt", longAgo}});

    run({
        // A new route: its photos go up before its document.
        {"the author creates a new route's photo", "author", Act::Upload, "walls/w1/routes/r1/photo_0.jpg"},
        {"a stranger replaces the pending creation's photo", "stranger", Act::Upload, "walls/w1/routes/r1/photo_0.jpg", false},
        {"a stranger removes it", "stranger", Act::Remove, "walls/w1/routes/r1/photo_0.jpg", false},
        {"a retried creation writes the same name again", "author", Act::Upload, "walls/w1/routes/r1/photo_0.jpg"},
        {"anyone creates a route of their own on the wall", "stranger", Act::Upload, "walls/w1/routes/r2/photo_0.jpg"},
        {"no route photo on a wall that does not exist", "author", Act::Upload, "walls/gone/routes/r1/photo_0.jpg", false},
        {"no other name in a route's folder", "author", Act::Upload, "walls/w1/routes/r1/photo.png", false},
        {"the route is stored with its photo", "author", Act::Name, "walls/w1/routes/r1/photo_0.jpg"},
        // A stored route.
        {"the author replaces a stored route's photo", "author", Act::Upload, "walls/w1/routes/r1/photo_0.jpg", false},
        {"a stranger replaces it", "stranger", Act::Upload, "walls/w1/routes/r1/photo_0.jpg", false},
        {"a stranger adds a photo", "stranger", Act::Upload, "walls/w1/routes/r1/photo_1700_0.jpg", false},
        {"the co-author adds an edit's photo", "coauthor", Act::Upload, "walls/w1/routes/r1/photo_1700_0.jpg"},
        {"the author adds an edit's photo", "author", Act::Upload, "walls/w1/routes/r1/photo_1800_0.jpg"},
        {"not even its uploader replaces a photo", "coauthor", Act::Upload, "walls/w1/routes/r1/photo_1700_0.jpg", false},
        {"a stranger removes a photo no route names", "stranger", Act::Remove, "walls/w1/routes/r1/photo_1800_0.jpg", false},
        {"the author removes a photo the co-author uploaded", "author", Act::Remove, "walls/w1/routes/r1/photo_1700_0.jpg",
         false},
        {"the uploader removes a photo no route names (a failed edit)", "coauthor", Act::Remove,
         "walls/w1/routes/r1/photo_1700_0.jpg"},
        {"the author removes a photo the route names", "author", Act::Remove, "walls/w1/routes/r1/photo_0.jpg", false},
        {"the route keeps a photo as a crop's original", "author", Act::NameAsBackup, "walls/w1/routes/r1/photo_1800_0.jpg"},
        {"the author removes the crop's original", "author", Act::Remove, "walls/w1/routes/r1/photo_1800_0.jpg", false},
        {"the author removes a photo the route no longer names", "author", Act::Remove, "walls/w1/routes/r1/photo_0.jpg"},
        {"an administrator removes a photo the route names", "admin", Act::Remove, "walls/w1/routes/r1/photo_1800_0.jpg"},
        // An outdoor problem keeps its photos in the same shape of folder.
        {"the author creates a problem's photo", "author", Act::Upload, "walls/o-area1/routes/p1/photo_0.jpg"},
        {"the problem is stored with its photo", "author", Act::Name, "walls/o-area1/routes/p1/photo_0.jpg"},
        {"a stranger adds a photo to the problem", "stranger", Act::Upload, "walls/o-area1/routes/p1/photo_1_0.jpg", false},
        {"the author removes the problem's named photo", "author", Act::Remove, "walls/o-area1/routes/p1/photo_0.jpg", false},
        {"the author adds an edit's photo to the problem", "author", Act::Upload, "walls/o-area1/routes/p1/photo_1_0.jpg"},
        {"the problem is deleted", "author", Act::DropRoute, "walls/o-area1/routes/p1/photo_0.jpg"},
        // The backend takes the photos the deleted problem named; one it never named is its uploader's.
        {"the named photo went with the problem", "author", Act::Held, "walls/o-area1/routes/p1/photo_0.jpg", false},
        {"a stranger removes the deleted problem's other photo", "stranger", Act::Remove,
         "walls/o-area1/routes/p1/photo_1_0.jpg", false},
        {"its uploader removes it", "author", Act::Remove, "walls/o-area1/routes/p1/photo_1_0.jpg"},
    });
}

// A wall's routes go with the wall, photos included, while its author may still delete it: while
// the wall is hidden or within 72 hours of its creation.
TEST_F(RoutePhotoRulesTest, theWallsAuthorTakesItsRoutesPhotosOnlyWhileTheRoutesGoWithIt)
{
    seed("walls/w1", {{"creatorId", uid("wallAuthor")}, {"createdAt", now()}});
    run({
        {"", "author", Act::Upload, "walls/w1/routes/r1/photo_0.jpg"},
        {"", "author", Act::Upload, "walls/w1/routes/r1/photo_1.jpg"},
        {"", "author", Act::Name, "walls/w1/routes/r1/photo_0.jpg walls/w1/routes/r1/photo_1.jpg"},
        {"a stranger removes a named photo", "stranger", Act::Remove, "walls/w1/routes/r1/photo_0.jpg", false},
        {"the wall's author removes it within 72 hours", "wallAuthor", Act::Remove, "walls/w1/routes/r1/photo_0.jpg"},
    });
    clock.advance(std::chrono::hours(72));
    run({{"the wall's author removes one later", "wallAuthor", Act::Remove, "walls/w1/routes/r1/photo_1.jpg", false}});
    seed("walls/w1", {{"creatorId", uid("wallAuthor")}, {"createdAt", now()}, {"hidden", true}});
    clock.advance(std::chrono::hours(72));
    run({{"the wall's author removes one of a hidden wall", "wallAuthor", Act::Remove, "walls/w1/routes/r1/photo_1.jpg"}});
}

}  // namespace
}  // namespace vrex::testing
