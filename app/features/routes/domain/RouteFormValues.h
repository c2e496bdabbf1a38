#pragma once

// What the create and edit route forms' fields hold, apart from the photos and holds: the host
// reads them to save and sets them when it opens (or hydrates) the form. The rules that tie fields
// together live here, so the fields and the hosts follow the same ones.
#include "core/walls/WallEntity.h"
#include "features/routes/domain/RouteFormGrade.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// The name field's validator: a name that is empty after trimming is refused ("Enter a name").
bool routeNameMissing(const QString& name);

struct RouteFormValues {
    QString name;
    QString description;
    RouteFormGrade grade;
    std::optional<WallSector> sector;
    QStringList coAuthorIds;
    QStringList coAuthorNames;  // parallel to coAuthorIds
    QStringList tags;           // in the order they were selected
    bool noMatching = false;
    bool allFeet = false;
    bool campus = false;
    std::optional<QDateTime> routeDate;
    std::optional<double> mapX;
    std::optional<double> mapY;

    // Selecting a tag appends it (once); deselecting removes it. Tags the chips do not offer (the
    // generator's) stay where they are.
    void selectTag(const QString& tag, bool selected);
    // Campus and all feet exclude each other: switching one on switches the other off. No matching
    // is independent of both.
    void setCampus(bool on);
    void setAllFeet(bool on);
};

}  // namespace vrex
