/*
 * Turns the wizard's form into the values a competition stores and back again, with the rules that
 * apply on the way. Edits that touch several stored fields at once return the names of those
 * fields, and fields() builds the values for just the names it is given. fillFrom loads a stored
 * competition into the form, while applyRemote merges a later one field by field and skips pending
 * names. The linked wall's name and pictures are not read from the stored competition; they come
 * in through linkWall or takeWall. The names are plain strings repeated across these functions, so
 * renaming one means changing each place.
 */
#include "features/competitions/presentation/wizard/CompWizardForm.h"

#include "core/walls/WallEntity.h"

#include <algorithm>

namespace vrex {

namespace {

// A whole number of the trimmed text; none for anything else (an empty text included).
std::optional<int> compWizardWholeNumber(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    // Clamped before the cast, so a number too large for int keeps its sign and stays large:
    // 5000000000 becomes 2147483647, which plannedCount then lowers to 200. Digits that do not
    // even fit qlonglong fail the conversion above and give none.
    return static_cast<int>(std::clamp<qlonglong>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A missing text becomes an explicit null, so the name is still present in the map; a text that is
// present but empty stays a text.
firestore::Value compWizardOptionalText(const std::optional<QString>& text)
{
    if (!text) return nullptr;
    return *text;
}

bool compWizardBlank(const std::optional<QString>& text)
{
    return !text || text->trimmed().isEmpty();
}

}  // namespace

// A save sorts its changed names by walking this list, so a field left out here would be marked as
// changed and still not be written.
const QStringList& compWizardFieldNames()
{
    static const QStringList names{
        QStringLiteral("name"),          QStringLiteral("location"),         QStringLiteral("photoUrl"),
        QStringLiteral("coverFromWall"), QStringLiteral("mapImageUrl"),      QStringLiteral("mapFromWall"),
        QStringLiteral("linkedWallId"),  QStringLiteral("plannedBoulders"),  QStringLiteral("durationMinutes"),
        QStringLiteral("scheduledStartAt"), QStringLiteral("showLiveLeaderboard")};
    return names;
}

CompWizardWall CompWizardWall::of(const WallEntity& wall)
{
    return CompWizardWall{.id = wall.id, .name = wall.name, .mapUrl = wall.mapImageUrl, .coverUrl = wall.coverPhotoUrl()};
}

std::optional<int> CompWizardForm::plannedCount() const
{
    const std::optional<int> value = compWizardWholeNumber(planned);
    if (!value) return std::nullopt;
    // "0" gives 1 and "250" gives 200, while "abc" or an empty text has already given none, which
    // fields() writes as null.
    return std::clamp(*value, compWizardLimits::minPlanned, compWizardLimits::maxPlanned);
}

int CompWizardForm::minutesValue() const
{
    // An empty text gives 30; "0" is a whole number, so it skips the default and is raised to 1,
    // and "2000" is lowered to 1440.
    const int value = compWizardWholeNumber(minutes).value_or(compWizardLimits::defaultMinutes);
    return std::clamp(value, compWizardLimits::minMinutes, compWizardLimits::maxMinutes);
}

firestore::ValueMap CompWizardForm::fields() const
{
    const QStringList& all = compWizardFieldNames();
    return fields(std::vector<QString>(all.begin(), all.end()));
}

firestore::ValueMap CompWizardForm::fields(const std::vector<QString>& names) const
{
    firestore::ValueMap out;
    // A name that matches no branch adds nothing to the result.
    for (const QString& name : names) {
        if (name == QLatin1String("name")) {
            // The loop variable hides the member of the same name, so this-> is needed to reach
            // the form's text.
            out.insert(name, this->name.trimmed());
        } else if (name == QLatin1String("location")) {
            out.insert(name, location.trimmed());
        } else if (name == QLatin1String("photoUrl")) {
            out.insert(name, compWizardOptionalText(coverUrl));
        } else if (name == QLatin1String("coverFromWall")) {
            out.insert(name, coverFromWall);
        } else if (name == QLatin1String("mapImageUrl")) {
            // While the map comes from the wall, the wall's address is written and the own one is
            // held only in the form.
            out.insert(name, compWizardOptionalText(shownMapUrl()));
        } else if (name == QLatin1String("mapFromWall")) {
            out.insert(name, mapFromWall);
        } else if (name == QLatin1String("linkedWallId")) {
            out.insert(name, compWizardOptionalText(linkedWallId));
        } else if (name == QLatin1String("plannedBoulders")) {
            const std::optional<int> count = plannedCount();
            out.insert(name, count ? firestore::Value(*count) : firestore::Value(nullptr));
        } else if (name == QLatin1String("durationMinutes")) {
            // The switch decides, not the text: with the limit off, "45" stays in the form but
            // null is written.
            out.insert(name, timeLimit ? firestore::Value(minutesValue()) : firestore::Value(nullptr));
        } else if (name == QLatin1String("scheduledStartAt")) {
            // Needs both the switch and a chosen time; switched on without a time still writes
            // null.
            out.insert(name, schedule && scheduledStart ? firestore::Value(firestore::Timestamp::fromDateTime(*scheduledStart))
                                                        : firestore::Value(nullptr));
        } else if (name == QLatin1String("showLiveLeaderboard")) {
            out.insert(name, liveRanking);
        }
    }
    return out;
}

std::vector<CompMissing> CompWizardForm::missing(int completeBoulders) const
{
    std::vector<CompMissing> out;
    if (name.trimmed().isEmpty()) out.push_back(CompMissing::name);
    if (location.trimmed().isEmpty()) out.push_back(CompMissing::location);
    // A picked file does not count as a cover until there is an address for it.
    if (!coverUrl || coverUrl->isEmpty()) out.push_back(CompMissing::cover);
    if (!compPasswordIsSet(password)) out.push_back(CompMissing::password);
    // With "12" planned, 11 complete boulders are still too few; without a usable number one is
    // enough.
    if (completeBoulders < plannedCount().value_or(1)) out.push_back(CompMissing::boulders);
    return out;
}

QStringList CompWizardForm::linkWall(const CompWizardWall& wall)
{
    linkedWallId = wall.id;
    wallName = wall.name;
    wallMapUrl = wall.mapUrl;
    wallCoverUrl = wall.coverUrl;
    // The map's names are returned even if mapFromWall keeps its value, because the shown map can
    // change with the wall's address alone.
    QStringList names{QStringLiteral("linkedWallId"), QStringLiteral("mapImageUrl"), QStringLiteral("mapFromWall")};
    // An own map stays in use; a competition without one takes the wall's.
    if (!compWizardBlank(wall.mapUrl) && (compWizardBlank(ownMapUrl) || mapFromWall)) mapFromWall = true;
    // An uploaded cover stays; a missing one or one from another wall becomes this wall's photo.
    if (!compWizardBlank(wall.coverUrl) && (compWizardBlank(coverUrl) || coverFromWall)) {
        coverUrl = wall.coverUrl;
        pickedCoverFile.reset();
        coverFromWall = true;
        names << QStringLiteral("photoUrl") << QStringLiteral("coverFromWall");
    }
    return names;
}

QStringList CompWizardForm::unlinkWall()
{
    linkedWallId.reset();
    wallName.reset();
    wallMapUrl.reset();
    wallCoverUrl.reset();
    // From here shownMapUrl() falls back to the own map, which is why mapImageUrl is among the
    // names to write.
    mapFromWall = false;
    QStringList names{QStringLiteral("linkedWallId"), QStringLiteral("mapImageUrl"), QStringLiteral("mapFromWall")};
    // An uploaded cover does not depend on the wall, so it stays and its names are not written.
    if (coverFromWall) {
        coverUrl.reset();
        coverFromWall = false;
        names << QStringLiteral("photoUrl") << QStringLiteral("coverFromWall");
    }
    return names;
}

QStringList CompWizardForm::useWallCover()
{
    // The cover is copied, unlike the map, which shownMapUrl() looks up through the flag each time
    // it is asked.
    coverUrl = wallCoverUrl;
    pickedCoverFile.reset();
    coverFromWall = true;
    return {QStringLiteral("photoUrl"), QStringLiteral("coverFromWall")};
}

QStringList CompWizardForm::useWallMap()
{
    // ownMapUrl is left as it is, so unlinkWall can bring the own map back.
    mapFromWall = true;
    return {QStringLiteral("mapImageUrl"), QStringLiteral("mapFromWall")};
}

void CompWizardForm::takeWall(const std::optional<CompWizardWall>& wall)
{
    // The three values are replaced together, so none are left over from an earlier wall;
    // linkedWallId is not touched.
    wallName = wall ? std::optional<QString>(wall->name) : std::nullopt;
    wallMapUrl = wall ? wall->mapUrl : std::nullopt;
    wallCoverUrl = wall ? wall->coverUrl : std::nullopt;
}

void CompWizardForm::fillFrom(const CompetitionEntity& stored, const std::optional<QString>& storedPassword)
{
    name = stored.name;
    location = stored.location;
    password = storedPassword.value_or(QString());
    coverUrl = stored.photoUrl;
    coverFromWall = stored.coverFromWall;
    mapFromWall = stored.mapFromWall;
    // Kept also while the map comes from the wall: it is the own map once the wall's is let go.
    ownMapUrl = stored.mapImageUrl;
    linkedWallId = stored.linkedWallId;
    if (stored.plannedBoulders) planned = QString::number(*stored.plannedBoulders);
    timeLimit = stored.durationMinutes.has_value();
    // Without a stored duration the text keeps what it had, which is "30" in a fresh form.
    if (stored.durationMinutes) minutes = QString::number(*stored.durationMinutes);
    schedule = stored.scheduledStartAt.has_value();
    scheduledStart = stored.scheduledStartAt;
    liveRanking = stored.showLiveLeaderboard;
}

CompWizardForm::Merge CompWizardForm::applyRemote(const CompetitionEntity& stored, const std::set<QString>& pending,
                                                  bool uploading)
{
    Merge merge;
    const auto free = [&pending](const char* field) { return !pending.contains(QString::fromLatin1(field)); };
    // fields() writes the trimmed text, so the comparison trims too: after typing "Cup " the
    // stored "Cup" counts as equal and the space being typed is not taken away.
    if (free("name") && name.trimmed() != stored.name.trimmed()) {
        name = stored.name;
        merge.changed = true;
    }
    if (free("location") && location.trimmed() != stored.location.trimmed()) {
        location = stored.location;
        merge.changed = true;
    }
    if (free("plannedBoulders")) {
        const QString storedText = stored.plannedBoulders ? QString::number(*stored.plannedBoulders) : QString();
        // The stored count is already clamped, so once "250" has been saved as 200 the text
        // changes to "200".
        if (planned.trimmed() != storedText) {
            planned = storedText;
            merge.changed = true;
        }
    }
    // During an upload the picked file must survive, and merging here would drop it.
    if (free("photoUrl") && !uploading && stored.photoUrl != coverUrl) {
        coverUrl = stored.photoUrl;
        coverFromWall = stored.coverFromWall;
        pickedCoverFile.reset();
        merge.changed = true;
    }
    if (free("mapImageUrl") && !uploading &&
        (stored.mapFromWall != mapFromWall || (!stored.mapFromWall && !mapFromWall && stored.mapImageUrl != ownMapUrl))) {
        mapFromWall = stored.mapFromWall;
        // While the stored map is the wall's, its address must not replace the own one.
        if (!mapFromWall) ownMapUrl = stored.mapImageUrl;
        pickedMapFile.reset();
        merge.changed = true;
    }
    if (free("linkedWallId") && stored.linkedWallId != linkedWallId) {
        linkedWallId = stored.linkedWallId;
        // These describe the previous wall. They stay empty until the caller has read wallToRead
        // and passed the result to takeWall.
        wallName.reset();
        wallMapUrl.reset();
        wallCoverUrl.reset();
        merge.wallToRead = linkedWallId;
        merge.changed = true;
    }
    if (free("durationMinutes")) {
        const bool on = stored.durationMinutes.has_value();
        const QString storedText = on ? QString::number(*stored.durationMinutes) : QString();
        // With the limit off on both sides the minutes text is not compared, so a leftover "45"
        // does not count as a change.
        if (on != timeLimit || (timeLimit && minutes.trimmed() != storedText)) {
            timeLimit = on;
            if (on) minutes = storedText;
            merge.changed = true;
        }
    }
    // With the switch on but no time picked yet, both times are none and the switch is left alone.
    if (free("scheduledStartAt") && stored.scheduledStartAt != scheduledStart) {
        scheduledStart = stored.scheduledStartAt;
        schedule = scheduledStart.has_value();
        merge.changed = true;
    }
    if (free("showLiveLeaderboard") && stored.showLiveLeaderboard != liveRanking) {
        liveRanking = stored.showLiveLeaderboard;
        merge.changed = true;
    }
    return merge;
}

CompStartChoice compStartChoice(const QDateTime& now, const std::optional<QDateTime>& scheduled)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime initial = (scheduled ? *scheduled : now).toLocalTime();
    // The minutes count from midnight, so 14:05 gives 14 * 60 + 5 = 845.
    return CompStartChoice{.first = local.addSecs(-86'400).date(), .last = local.addSecs(31'536'000).date(),
                           .initialDate = initial.date(), .initialMinutes = initial.time().hour() * 60 + initial.time().minute()};
}

QDateTime compPickedStart(const QDate& day, int minutes)
{
    // 845 gives 14:05. The minutes must lie in 0 to 1439, since 1440 would ask for hour 24, which
    // QTime does not accept.
    return QDateTime(day, QTime(minutes / 60, minutes % 60, 0), Qt::LocalTime);
}

}  // namespace vrex
