#pragma once

#include "features/generator/domain/ReachCircle.h"
#include "features/generator/domain/TemplateGap.h"
#include "features/generator/domain/TemplateHold.h"
#include "features/generator/domain/WallSection.h"
#include "features/generator/domain/ZoneLine.h"
#include "platform/firestore/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vrex {

// The fields of a wall template, defaulted as a stored document without them reads. Positions are
// photo fractions (x 0 left .. 1 right, y 0 top .. 1 bottom).
struct WallTemplateData {
    QString id;
    QString wallId;
    QString authorId;
    QString name;
    std::optional<double> mapX;  // place of this part on the wall's map image
    std::optional<double> mapY;
    std::optional<ZoneLine> startLo;  // the lower line of the start band
    std::optional<ZoneLine> startHi;
    std::int64_t routeCount = 0;  // kept by the backend, never written by the app
    std::optional<QDateTime> createdAt;
    QString authorName;
    QString photoUrl;
    int photoW = 0;
    int photoH = 0;
    std::optional<QString> camMake;
    std::optional<QString> camModel;
    std::optional<double> focalMm;
    std::optional<double> focal35;
    bool wideLens = false;
    // Photo y of every section boundary from the floor upwards, strictly decreasing, one more than
    // the sections.
    QList<double> bounds{0.93, 0.07};
    QList<WallSection> sections{WallSection{4.0, 30.0}};
    ReachCircle reach;
    QList<TemplateHold> holds;
    ZoneLine feet = ZoneLine::horizontal(0.84);
    ZoneLine top = ZoneLine::horizontal(0.2);
    std::optional<QDateTime> updatedAt;
    // A zone drawn as a polygon (flat x0, y0, x1, y1, ..., 3 to 40 points) replaces its line(s).
    std::optional<QList<double>> startArea;
    std::optional<QList<double>> feetArea;
    std::optional<QList<double>> topArea;
};

// What a copy of a template replaces; an argument left out (or absent) keeps the old value.
struct WallTemplateChanges {
    std::optional<QString> name;
    std::optional<double> mapX;
    std::optional<double> mapY;
    std::optional<ZoneLine> startLo;
    std::optional<ZoneLine> startHi;
    std::optional<QList<double>> startArea;
    std::optional<QList<double>> feetArea;
    std::optional<QList<double>> topArea;
    std::optional<QString> photoUrl;
    std::optional<int> photoW;
    std::optional<int> photoH;
    std::optional<bool> wideLens;
    std::optional<QList<double>> bounds;
    std::optional<QList<WallSection>> sections;
    std::optional<ReachCircle> reach;
    std::optional<QList<TemplateHold>> holds;
    std::optional<ZoneLine> feet;
    std::optional<ZoneLine> top;
    std::optional<QString> camMake;
    std::optional<QString> camModel;
    std::optional<double> focalMm;
    std::optional<double> focal35;
    // Make the area absent, winning over a given area.
    bool clearStartArea = false;
    bool clearFeetArea = false;
    bool clearTopArea = false;
    // A new photo: the camera record becomes exactly the camera fields given here.
    bool clearCamera = false;
};

// One part of a climbing wall as the route generator sees it: the photo, the marked holds, the
// start, feet and top zones, the wall's profile and the reach calibration. An immutable value,
// cheap to copy (the lists are shared) and safe to hand to workers.
class WallTemplate {
public:
    WallTemplate() = default;
    explicit WallTemplate(WallTemplateData data) : d_(std::move(data)) {}

    // The template stored in a "wallTemplates" document. Never throws: every field falls back.
    static WallTemplate fromMap(const QString& documentId, const firestore::ValueMap& data);
    // The document's fields in the format's key order, rounded; without id, "routeCount",
    // "createdAt" and "updatedAt".
    firestore::ValueMap toMap() const;
    // The compact JSON of toMap: templates with the same bytes generate alike.
    QByteArray signature() const;

    // id, wallId, authorId, routeCount, createdAt, authorName and updatedAt are never changed.
    WallTemplate copyWith(const WallTemplateChanges& changes) const;

    // Trimmed, runs of white space as one space, the first character upper-cased.
    static QString cleanName(const QString& name);

    const WallTemplateData& data() const { return d_; }
    const QString& id() const { return d_.id; }
    const QString& wallId() const { return d_.wallId; }
    const QString& authorId() const { return d_.authorId; }
    const QString& name() const { return d_.name; }
    const std::optional<double>& mapX() const { return d_.mapX; }
    const std::optional<double>& mapY() const { return d_.mapY; }
    const std::optional<ZoneLine>& startLo() const { return d_.startLo; }
    const std::optional<ZoneLine>& startHi() const { return d_.startHi; }
    std::int64_t routeCount() const { return d_.routeCount; }
    const std::optional<QDateTime>& createdAt() const { return d_.createdAt; }
    const QString& authorName() const { return d_.authorName; }
    const QString& photoUrl() const { return d_.photoUrl; }
    int photoW() const { return d_.photoW; }
    int photoH() const { return d_.photoH; }
    const std::optional<QString>& camMake() const { return d_.camMake; }
    const std::optional<QString>& camModel() const { return d_.camModel; }
    const std::optional<double>& focalMm() const { return d_.focalMm; }
    const std::optional<double>& focal35() const { return d_.focal35; }
    bool wideLens() const { return d_.wideLens; }
    const QList<double>& bounds() const { return d_.bounds; }
    const QList<WallSection>& sections() const { return d_.sections; }
    const ReachCircle& reach() const { return d_.reach; }
    const QList<TemplateHold>& holds() const { return d_.holds; }
    const ZoneLine& feet() const { return d_.feet; }
    const ZoneLine& top() const { return d_.top; }
    const std::optional<QDateTime>& updatedAt() const { return d_.updatedAt; }
    const std::optional<QList<double>>& startArea() const { return d_.startArea; }
    const std::optional<QList<double>>& feetArea() const { return d_.feetArea; }
    const std::optional<QList<double>>& topArea() const { return d_.topArea; }

    // What the template still lacks, in order; ready when nothing.
    QList<TemplateGap> missing() const;
    bool isReady() const { return missing().isEmpty(); }
    bool hasPhoto() const { return !d_.photoUrl.isEmpty(); }
    // Holds whose centre is in the feet zone, in the top zone, and the rest (a hold in both zones
    // is subtracted twice).
    int feetHolds() const;
    int topHolds() const;
    int handHolds() const;
    double totalLengthM() const;

    template <typename Test>
    int countWhere(Test&& test) const
    {
        int count = 0;
        for (const TemplateHold& hold : d_.holds) {
            if (test(hold)) ++count;
        }
        return count;
    }

    // Zone membership of a photo point.
    bool inStartZone(double x, double y) const;
    // Between startLo and startHi or on either; false unless both are set.
    bool inStartBand(double x, double y) const;
    bool inFeetZone(double x, double y) const;
    bool inTopZone(double x, double y) const;

private:
    WallTemplateData d_;
};

}  // namespace vrex
