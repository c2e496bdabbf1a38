/*
 * Works out the hero's pictures and words from plain values, with no widgets and no state of its
 * own. heroPhotos is the centre: it filters the own photos, lets their number decide how many
 * Google photos may join, mixes in wiki photos, and joins the three into one ordered page list
 * with credit maps beside it. A caller can run it once without place photos to learn googleWanted,
 * turn that into a lookup with heroPlaceQuery, and run it again with the answer. The remaining
 * functions clamp a page index, count real photos, and choose the title, subtitle and credit.
 */
#include "features/walls/presentation/detail/hero/HeroPhotoSources.h"

#include "core/data/WallSpace.h"

#include <algorithm>

namespace vrex {

namespace {

void heroAppendOnce(QStringList& list, const QString& url)
{
    if (!url.isEmpty() && !list.contains(url)) list.append(url);
}

}  // namespace

QStringList heroOwnPhotoCandidates(const WallEntity& wall, const std::optional<WallSector>& sector,
                                   const OutdoorCoverMap& newestPhotos)
{
    // Without a sector the wall's own list is returned as it stands; the empty and duplicate
    // checks of heroAppendOnce apply to the sector branch.
    if (!sector) return wall.ownPhotoCandidates();
    QStringList own;
    if (const std::optional<QString> cover = wall.sectorCoverUrl(*sector)) heroAppendOnce(own, *cover);
    if (const auto it = newestPhotos.constFind(sector->id); it != newestPhotos.constEnd()) heroAppendOnce(own, it.value());
    return own;
}

int heroGoogleWanted(const WallEntity& wall, bool hasSector, int ownCount)
{
    if (hasSector) return 0;
    const int most = isOutdoorId(wall.id) ? heroPhotoLimits::outdoorGoogle : heroPhotoLimits::total;
    // The inner difference can be negative, so the clamp also covers walls with many photos. With
    // 1 own photo an indoor wall wants 4 and an outdoor area 2; with 7 own photos the difference
    // is -2 and the result 0.
    return std::clamp(heroPhotoLimits::total - ownCount, 0, most);
}

std::optional<WallPlaceQuery> heroPlaceQuery(const WallEntity& wall, int wanted)
{
    if (wanted <= 0) return std::nullopt;
    WallPlaceQuery query;
    query.isOutdoor = isOutdoorId(wall.id);
    query.lat = wall.lat;
    query.lng = wall.lng;
    query.location = wall.location;
    query.maxPhotos = std::clamp(wanted, 1, heroPhotoLimits::total);
    query.placeId = wall.placeId;
    query.wallId = wall.id;
    query.wallName = wall.name;
    return query;
}

HeroPhotos heroPhotos(const WallEntity& wall, const HeroPhotoInput& input)
{
    // A photo is left out when it is blank, failed in this hero, or reported dead. An empty isDead
    // function must be tested before the call, since calling an empty std::function throws.
    const auto usable = [&input](const QString& url) {
        return !url.isEmpty() && !input.failed.contains(url) && !(input.isDead && input.isDead(url));
    };
    const bool outdoor = isOutdoorId(wall.id);
    const bool hasSector = input.sector.has_value();
    HeroPhotos photos;

    for (const QString& url : heroOwnPhotoCandidates(wall, input.sector, input.newestPhotos)) {
        if (usable(url)) photos.ownPhotos.append(url);
    }
    // The cut comes before ownCount is taken, so an area with 8 own photos counts as 5 and wants
    // no Google photos.
    if (outdoor && !hasSector) photos.ownPhotos = photos.ownPhotos.mid(0, heroPhotoLimits::outdoorOwn);
    const int ownCount = static_cast<int>(photos.ownPhotos.size());

    // The count is taken after filtering, so an own photo that fails makes room: going from 4
    // usable photos to 3 raises an indoor wall's Google share from 1 to 2.
    photos.googleWanted = heroGoogleWanted(wall, hasSector, ownCount);
    // The limit applies before failed photos are sorted out further down, so a failed Google photo
    // leaves its place empty instead of pulling in the next one.
    for (const GooglePlacePhoto& photo : input.placePhotos) {
        if (static_cast<int>(photos.googlePhotos.size()) >= photos.googleWanted) break;
        photos.googlePhotos.push_back(photo);
    }

    if (!hasSector && !wall.wikiPhotos.empty()) {
        std::vector<WikiPhoto> wiki;
        for (const WikiPhoto& photo : wall.wikiPhotos) {
            if (!input.failed.contains(photo.url)) wiki.push_back(photo);
        }
        // The mix is given blank entries in place of the own photos, one for each up to 5, and
        // just the wiki part of its result is kept.
        const QStringList ownStandIns(std::min(ownCount, heroPhotoLimits::total), QString());
        photos.wikiPhotos = outdoorHeaderMix(static_cast<int>(photos.googlePhotos.size()), ownStandIns, wiki).wikiPhotos;
    }

    // The order of these three loops is the page order. A URL offered by two sources becomes one
    // page, at its first position, yet its author or wiki record is still stored for the credit.
    for (const QString& url : photos.ownPhotos) heroAppendOnce(photos.pages, url);
    for (const GooglePlacePhoto& photo : photos.googlePhotos) {
        if (!usable(photo.photoUri)) continue;
        heroAppendOnce(photos.pages, photo.photoUri);
        photos.googleAuthors.insert(photo.photoUri, photo.authorName);
    }
    for (const WikiPhoto& photo : photos.wikiPhotos) {
        if (!usable(photo.url)) continue;
        heroAppendOnce(photos.pages, photo.url);
        photos.wikiByUrl.insert(photo.url, photo);
    }

    // A sector without photos stays empty here; it never borrows the area's or the wall's fallback
    // picture.
    if (photos.pages.isEmpty() && !hasSector) {
        std::optional<QString> fallback;
        if (outdoor) {
            if (wall.autoImageUrl && !wall.autoImageUrl->isEmpty()) {
                fallback = wall.autoImageUrl;
            } else if (const auto it = input.newestPhotos.constFind(QString()); it != input.newestPhotos.constEnd()) {
                fallback = it.value();
            }
        } else {
            fallback = input.childCover;
        }
        // The fallback is checked against this hero's failed URLs, so once it has failed the page
        // list stays empty.
        if (fallback && !fallback->isEmpty() && !input.failed.contains(*fallback)) {
            photos.pages.append(*fallback);
            photos.fallback = true;
        }
    }
    return photos;
}

int heroPageIndex(int index, int count)
{
    // The early return is needed because std::clamp is undefined when its upper bound is below its
    // lower one, as count - 1 would be with no pages.
    if (count <= 0) return 0;
    return std::clamp(index, 0, count - 1);
}

int heroPhotoRecount(const HeroPhotos& photos)
{
    // A fallback is the sole page when it is present, so subtracting it gives 0.
    const int count = static_cast<int>(photos.pages.size()) - (photos.fallback ? 1 : 0);
    return std::min(count, heroPhotoLimits::recountCap);
}

HeroTexts heroTexts(const WallEntity& wall, const std::optional<WallSector>& sector,
                    const std::function<QString(const QString&)>& rockLabel)
{
    HeroTexts texts;
    texts.title = sector && !sector->name.isEmpty() ? sector->name : wall.name;
    const QString rock = wall.rock ? wall.rock->trimmed() : QString();
    // A rock of nothing but spaces counts as none. Without a label function the trimmed rock value
    // itself is shown.
    const QString rockText = rock.isEmpty() ? QString() : (rockLabel ? rockLabel(rock) : rock);
    if (sector) {
        texts.subtitle = rockText;
        texts.crumb = wall.name;
        return texts;
    }
    QStringList parts;
    if (wall.location && !wall.location->isEmpty()) parts.append(*wall.location);
    if (!rockText.isEmpty()) parts.append(rockText);
    texts.subtitle = parts.join(QStringLiteral(" · "));
    return texts;
}

HeroCredit heroCreditOf(const QString& url, const QMap<QString, QString>& googleAuthors,
                        const QMap<QString, WikiPhoto>& wikiByUrl)
{
    HeroCredit credit;
    // Google is looked up first, so a URL present in both maps is credited to its Google author.
    if (const auto it = googleAuthors.constFind(url); it != googleAuthors.constEnd()) {
        credit.kind = HeroCredit::Kind::google;
        credit.text = it.value();
        return credit;
    }
    if (const auto it = wikiByUrl.constFind(url); it != wikiByUrl.constEnd()) {
        credit.kind = HeroCredit::Kind::wiki;
        credit.text = it.value().credit();
        credit.page = it.value().page;
    }
    return credit;
}

}  // namespace vrex
