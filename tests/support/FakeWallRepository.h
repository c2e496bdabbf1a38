/*
 * Keeps walls and outdoor areas in two plain lists and serves both one-off reads and streams from
 * them. A write first changes a list and then tells the matching listeners, which read the list
 * again through a closure instead of taking the value handed to them. So the stored state has to
 * be right before an emit. By-creator streams are filtered views of the indoor list and are told
 * after it, while deletion requests live in a map of their own and are told by wall id.
 */
#pragma once

// An in-memory wall repository for tests of what reads walls: the test sets the lists, every open
// stream gets the new list at once, and the calls are counted. It must outlive the streams it gave. Writes change the lists as the real
// repository would change the database (create appends, update replaces, deleteWall removes).
#include "core/walls/WallRepository.h"
#include "platform/async/Stream.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::testing {

class FakeWallRepository : public WallRepository {
public:
    // --- what the test sets ---

    // Indoor walls as watchAll gives them (the test orders them, as the database would).
    void setWalls(std::vector<WallEntity> walls)
    {
        // Stored before the emits, because listeners read walls_ again and would otherwise repeat
        // the old list.
        walls_ = std::move(walls);
        wallsListeners_.emit(walls_);
        emitByCreator();
    }
    // Outdoor areas as watchOutdoorAreas gives them.
    void setOutdoorAreas(std::vector<WallEntity> areas)
    {
        areas_ = std::move(areas);
        areasListeners_.emit(areas_);
    }
    // Every open and later stream of walls (all, by creator) fails with the error; clear with nullptr.
    void failWalls(std::exception_ptr error)
    {
        wallsError_ = error;
        if (error) wallsListeners_.fail(error);
    }
    // Every open and later stream of outdoor areas fails with the error.
    void failOutdoorAreas(std::exception_ptr error)
    {
        // Kept for streams opened later, which ask for it when they start. A null error only
        // clears this and sends nothing to the streams already open.
        areasError_ = error;
        if (error) areasListeners_.fail(error);
    }
    void setCanCreate(bool allowed) { canCreate_ = allowed; }
    void setDeletionRequest(const QString& wallId, std::optional<DeletionRequest> request)
    {
        // The map is written first, since the emit makes the listeners of this wall look their
        // value up again.
        deletionRequests_[wallId] = request;
        deletionListeners_.emit(wallId);
    }

    // --- what the test reads ---
    int getByIdCalls = 0;
    int watchAllCalls = 0;
    int watchOutdoorAreasCalls = 0;
    int canCreateCalls = 0;
    // Records from update and saveEditOnce, in call order, kept even when no wall has the id. The
    // narrower writes (photos, place, hidden) do not add to it.
    std::vector<WallEntity> updated;
    std::vector<std::pair<QString, bool>> hiddenChanges;
    // Holds the place id as it was passed, so a cleared place is an empty optional here although
    // the wall itself then stores "none".
    std::vector<std::pair<QString, std::optional<QString>>> placeIdChanges;
    std::vector<QString> deleted;

    const std::vector<WallEntity>& walls() const { return walls_; }
    const std::vector<WallEntity>& outdoorAreas() const { return areas_; }

    // --- WallRepository ---

    QCoro::Task<std::optional<WallEntity>> getById(QString wallId) override
    {
        ++getByIdCalls;
        std::optional<WallEntity> found = find(wallId);
        co_return found;
    }
    Stream<std::vector<WallEntity>> watchAll() override
    {
        ++watchAllCalls;
        // Both closures read the members when a value is needed, not now, so a stream made before
        // setWalls still starts with the newest list.
        return wallsListeners_.stream([this] { return walls_; }, [this] { return wallsError_; });
    }
    Stream<std::vector<WallEntity>> watchOutdoorAreas() override
    {
        ++watchOutdoorAreasCalls;
        return areasListeners_.stream([this] { return areas_; }, [this] { return areasError_; });
    }
    Stream<std::vector<WallEntity>> watchByCreator(QString uid) override
    {
        // The filter runs again on each emit, so a wall that changes hands leaves one user's
        // stream and appears in the other's.
        return byCreatorListeners_.stream([this, uid] { return byCreator(uid); }, [this] { return wallsError_; },
                                        uid);
    }
    QCoro::Task<QString> create(WallEntity wall, std::optional<QString>, QStringList, std::optional<QString>,
                                bool isOutdoor) override
    {
        // One counter serves both kinds: an indoor wall made first is "fake1", an outdoor one made
        // next is "o-fake2". The "o-" prefix is also what createOnce goes by to choose the list.
        wall.id = (isOutdoor ? QStringLiteral("o-fake") : QStringLiteral("fake")) + QString::number(++created_);
        const QString id = wall.id;
        if (isOutdoor) {
            areas_.push_back(wall);
            areasListeners_.emit(areas_);
        } else {
            walls_.push_back(wall);
            wallsListeners_.emit(walls_);
            emitByCreator();
        }
        co_return id;
    }
    QCoro::Task<void> createOnce(WallCreation creation, std::function<void(double)>) override
    {
        // The list follows from the id alone: "o-7" goes to the areas, "7" to the indoor walls.
        const bool outdoor = creation.id.startsWith(QStringLiteral("o-"));
        // A repeated call with the same id ends here without a second entry and without an emit,
        // which is what makes a retry harmless to the lists.
        if (outdoor ? wallIn(areas_, creation.id) : wallIn(walls_, creation.id)) co_return;
        // The id of the creation wins over whatever id the wall inside it carried.
        creation.wall.id = creation.id;
        if (outdoor) {
            areas_.push_back(creation.wall);
            areasListeners_.emit(areas_);
        } else {
            walls_.push_back(creation.wall);
            wallsListeners_.emit(walls_);
            emitByCreator();
        }
    }
    QCoro::Task<void> abandonCreation(WallCreation) override { co_return; }
    static bool wallIn(const std::vector<WallEntity>& walls, const QString& id)
    {
        return std::any_of(walls.begin(), walls.end(), [&](const WallEntity& w) { return w.id == id; });
    }
    QCoro::Task<bool> canCreateWall(QString) override
    {
        ++canCreateCalls;
        const bool allowed = canCreate_;
        co_return allowed;
    }
    QCoro::Task<void> update(WallEntity wall) override
    {
        updated.push_back(wall);
        // Changes an existing wall but adds none: with an unknown id the lists stay as they were,
        // though their streams still emit.
        replace(wall);
        co_return;
    }
    QCoro::Task<void> addPhotos(QString wallId, QStringList photoFiles) override
    {
        // find gives a copy, so the change takes effect only through replace. An unknown id
        // changes nothing and emits nothing.
        if (std::optional<WallEntity> wall = find(wallId)) {
            wall->photoUrls.append(photoFiles);
            replace(*wall);
        }
        co_return;
    }
    // Picked files keep their local path as their address; the record replaces the wall as update does.
    QCoro::Task<WallEntity> saveEditOnce(WallEdit edit, std::function<void(double)>) override
    {
        WallEntity record = edit.record;
        record.photoUrls.clear();
        // An address wins over a file. A draft without an address must have a file, as it is
        // dereferenced unchecked.
        for (const WallPhotoDraft& photo : edit.photos) record.photoUrls.append(photo.url ? *photo.url : *photo.file);
        // The main picture follows the order of the photos: the first becomes imageUrl, and an
        // edit that leaves no photos clears it.
        record.imageUrl = record.photoUrls.isEmpty() ? std::nullopt : std::optional<QString>(record.photoUrls.first());
        // Removal wins over a newly picked file, and that wins over the map the edit was opened
        // with. With mapRemoved set and a file picked, the record ends without a map.
        record.mapImageUrl = edit.mapRemoved ? std::nullopt : edit.mapFile ? edit.mapFile : edit.openedMapUrl;
        updated.push_back(record);
        replace(record);
        co_return WallEntity(record);
    }
    QCoro::Task<void> abandonEdit(WallEdit) override { co_return; }
    QCoro::Task<void> setPlaceId(QString wallId, std::optional<QString> placeId) override
    {
        placeIdChanges.emplace_back(wallId, placeId);
        if (std::optional<WallEntity> wall = find(wallId)) {
            wall->placeId = placeId.value_or(QStringLiteral("none"));
            replace(*wall);
        }
        co_return;
    }
    QCoro::Task<void> setHidden(QString wallId, bool hidden, QString) override
    {
        hiddenChanges.emplace_back(wallId, hidden);
        if (std::optional<WallEntity> wall = find(wallId)) {
            wall->hidden = hidden;
            replace(*wall);
        }
        co_return;
    }
    QCoro::Task<void> deleteWall(QString wallId, bool) override
    {
        // Noted even if no wall has the id; the lists then stay the same, but all their streams
        // emit once more.
        deleted.push_back(wallId);
        const auto byId = [&wallId](const WallEntity& w) { return w.id == wallId; };
        walls_.erase(std::remove_if(walls_.begin(), walls_.end(), byId), walls_.end());
        areas_.erase(std::remove_if(areas_.begin(), areas_.end(), byId), areas_.end());
        wallsListeners_.emit(walls_);
        areasListeners_.emit(areas_);
        emitByCreator();
        co_return;
    }
    QCoro::Task<void> requestDeletion(WallEntity wall, QString reason, QString) override
    {
        DeletionRequest request;
        request.wallId = wall.id;
        request.status = QStringLiteral("pending");
        // Set before the request is published, so the reason is already readable when a listener
        // hears of the request.
        lastDeletionReason = reason;
        setDeletionRequest(wall.id, request);
        co_return;
    }
    QCoro::Task<void> clearDeletionRequest(QString wallId) override
    {
        // Stores an empty entry instead of removing the key; a lookup gives the same empty
        // optional for both.
        setDeletionRequest(wallId, std::nullopt);
        co_return;
    }
    Stream<std::optional<DeletionRequest>> watchDeletionRequest(QString wallId) override
    {
        // A wall without an entry starts with an empty optional. The failure closure gives null,
        // so these streams have no error to start with, and the key limits later emits to this
        // wall.
        return deletionListeners_.stream([this, wallId] { return deletionRequests_.value(wallId); },
                                       [] { return std::exception_ptr(); }, wallId);
    }

    QString lastDeletionReason;

private:
    // Open listeners of one kind of stream; each gets the current value when it starts and again
    // on every emit (of its key, when it has one).
    template <typename T>
    class Listeners {
    public:
        Stream<T> stream(std::function<T()> current, std::function<std::exception_ptr()> failure, QString key = {})
        {
            // The closures below share the entries and the counter instead of pointing at this
            // object, so a cancel that comes after it is gone still erases from live memory.
            std::shared_ptr<std::vector<Entry>> entries = entries_;
            std::shared_ptr<int> nextId = nextId_;
            return Stream<T>::fromSource([entries, nextId, current, failure, key](std::shared_ptr<StreamSink<T>> sink) {
                const int id = ++*nextId;
                // Registered before the first value goes out, so a change made while that value is
                // handled reaches this stream too.
                entries->push_back(Entry{id, key, sink, current});
                // A set error takes the place of the first value; the entry stays registered until
                // it is cancelled.
                if (std::exception_ptr error = failure()) sink->addError(error);
                else sink->add(current());
                return std::function<void()>([entries, id] {
                    // Found by id, not by position, because earlier cancels shift the entries.
                    entries->erase(std::remove_if(entries->begin(), entries->end(),
                                                  [id](const Entry& e) { return e.id == id; }),
                                   entries->end());
                });
            });
        }
        // The argument only picks the overload; what is sent comes from each entry's own closure.
        void emit(const T&) { emitWhere([](const QString&) { return true; }); }
        void emit(const QString& key) { emitWhere([&key](const QString& k) { return k == key; }); }
        void emitAll() { emitWhere([](const QString&) { return true; }); }
        void fail(std::exception_ptr error)
        {
            // Walks a copy, since a listener may open or cancel a stream while it handles the
            // error, which would invalidate iterators into the shared vector.
            const std::vector<Entry> open = *entries_;
            for (const Entry& entry : open) entry.sink->addError(error);
        }

    private:
        struct Entry {
            int id;
            QString key;
            std::shared_ptr<StreamSink<T>> sink;
            std::function<T()> current;
        };
        template <typename Keep>
        void emitWhere(Keep keep)
        {
            // A copy for the same reason as in fail. A stream opened during the round is not in
            // it, but has had its current value at its start.
            const std::vector<Entry> open = *entries_;
            for (const Entry& entry : open) {
                if (keep(entry.key)) entry.sink->add(entry.current());
            }
        }
        std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
        std::shared_ptr<int> nextId_ = std::make_shared<int>(0);
    };

    // Looks through the indoor walls before the areas and returns a copy of the first match, so
    // callers can alter it without touching the lists.
    std::optional<WallEntity> find(const QString& wallId) const
    {
        for (const auto* list : {&walls_, &areas_}) {
            for (const WallEntity& wall : *list) {
                if (wall.id == wallId) return wall;
            }
        }
        return std::nullopt;
    }
    // Overwrites every entry with the same id in both lists, then emits on all wall streams
    // whether or not anything matched.
    void replace(const WallEntity& wall)
    {
        for (auto* list : {&walls_, &areas_}) {
            for (WallEntity& existing : *list) {
                if (existing.id == wall.id) existing = wall;
            }
        }
        wallsListeners_.emit(walls_);
        areasListeners_.emit(areas_);
        emitByCreator();
    }
    // The user's indoor walls, newest first.
    std::vector<WallEntity> byCreator(const QString& uid) const
    {
        std::vector<WallEntity> mine;
        for (const WallEntity& wall : walls_) {
            if (wall.creatorId == uid) mine.push_back(wall);
        }
        // Stable, so walls created at the same moment keep their list order: times 3, 5, 3 become
        // 5, the first 3, the second 3.
        std::stable_sort(mine.begin(), mine.end(),
                         [](const WallEntity& a, const WallEntity& b) { return a.createdAt > b.createdAt; });
        return mine;
    }
    // Goes to all creators instead of one key, because a replaced wall may have had another
    // creator before, whose stream must drop it.
    void emitByCreator() { byCreatorListeners_.emitAll(); }

    std::vector<WallEntity> walls_;
    std::vector<WallEntity> areas_;
    std::exception_ptr wallsError_;
    std::exception_ptr areasError_;
    bool canCreate_ = true;
    int created_ = 0;
    QHash<QString, std::optional<DeletionRequest>> deletionRequests_;
    Listeners<std::vector<WallEntity>> wallsListeners_;
    Listeners<std::vector<WallEntity>> areasListeners_;
    Listeners<std::vector<WallEntity>> byCreatorListeners_;
    Listeners<std::optional<DeletionRequest>> deletionListeners_;
};

}  // namespace vrex::testing
