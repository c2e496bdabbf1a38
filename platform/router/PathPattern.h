#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace vrex::router {

// A route path split into segments, each fixed text or a ":name" parameter.
class PathPattern {
public:
    static PathPattern compile(const QString& path);

    // Whether the pattern matches the segments starting at `from`; on a match, the parameters it
    // names are added to `parameters`. A parameter matches one non-empty segment.
    bool matchAt(const QStringList& segments, qsizetype from, QMap<QString, QString>& parameters) const;

    qsizetype size() const { return static_cast<qsizetype>(segments_.size()); }
    // The pattern as text without a leading slash ("walls/:wallId").
    QString text() const;
    QStringList parameterNames() const;

private:
    struct Segment {
        QString text;
        bool parameter = false;
    };
    std::vector<Segment> segments_;
};

// Joins a parent's full path and a child path ("/walls" and ":wallId" give "/walls/:wallId").
QString joinPaths(const QString& parent, const QString& child);

}  // namespace vrex::router
