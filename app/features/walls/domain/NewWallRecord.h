#pragma once

// What the create-wall form hands to the repository, worked out apart from the page: the record of
// the new wall or area, the split of the picked photos into cover and gallery, and whether the form
// holds anything worth keeping.
#include "core/account/AppUser.h"
#include "core/walls/WallEntity.h"
#include "core/walls/photos/WallPhotoDraft.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vrex {

struct NewWallForm {
    QString name;
    QString description;
    QString location;
    QString country;
    QString rock;
    QMap<QString, QString> openingHours;  // already trimmed, blank days left out
    std::optional<double> lat;
    std::optional<double> lng;
    bool outdoor = false;
    std::vector<WallSector> sectors;
    std::vector<WallPhotoDraft> photos;
    std::optional<QString> mapImage;

    bool operator==(const NewWallForm&) const = default;
};

// The record to create: trimmed texts (blank optional ones absent, a blank country the default one),
// the creator, no id and no photos yet; sectors, rock and a fresh tint (away from the tints of the
// outdoor areas among knownWalls) only for an outdoor area.
WallEntity newWallRecord(const NewWallForm& form, const AppUser& creator, const QDateTime& createdAt,
                         const std::vector<WallEntity>& knownWalls);

// The id of a new wall ("o-" and a document id for an outdoor area), taken before anything of it is
// written.
QString newWallId(bool outdoor);

struct NewWallFiles {
    std::optional<QString> cover;  // the first picked file
    QStringList gallery;           // the others, in order
};
NewWallFiles newWallFiles(const std::vector<WallPhotoDraft>& photos);

// Something the user would lose on leaving: a name, description or location text, a photo, a
// situation map or a position. Country, rock, sectors, kind and opening hours do not count.
bool newWallFormDirty(const NewWallForm& form);

}  // namespace vrex
