#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace vrex {

class ImageSource;

// The aspects (width over height) of the photos one view shows, learnt once per URL through the
// shared disk-cached image loader. A URL is never read twice at the same time; a photo that fails
// leaves nothing behind, so asking again reads it again. Until its aspect is known a photo is laid
// out as 4:3. Each view keeps its own; nothing arrives after it is destroyed. UI thread only.
class RoutePhotoRatios {
public:
    // `learnt` runs when an aspect becomes known (not for failures).
    explicit RoutePhotoRatios(std::function<void(const QString& url)> learnt = {});
    ~RoutePhotoRatios();
    RoutePhotoRatios(const RoutePhotoRatios&) = delete;
    RoutePhotoRatios& operator=(const RoutePhotoRatios&) = delete;

    // The learnt aspect when it is a positive finite number, else 4:3.
    double ratioFor(const QString& url) const;
    bool knows(const QString& url) const { return ratios_.contains(url); }
    bool reading(const QString& url) const { return probes_.contains(url); }
    // Starts reading the photo's size unless it is known or being read.
    void ensure(const QString& url);

private:
    struct Probe {
        std::shared_ptr<ImageSource> source;
        ListenerHandle listening;
    };
    void settle(const QString& url, double ratio);

    std::function<void(const QString&)> learnt_;
    QHash<QString, double> ratios_;
    QHash<QString, std::shared_ptr<Probe>> probes_;
};

}  // namespace vrex
