#pragma once

#include "core/photo_look/PhotoEnhancer.h"
#include "core/photo_look/PixelAdjust.h"  // saturationMatrix

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QWidget;

namespace vrex {

// The image with that saturation factor applied to its colours (alpha kept); factor 1 gives the
// image back untouched.
QImage saturateImage(const QImage& image, double factor);

// The photo look's enhancement of one photo widget: the photo the widget should draw, saturated by
// the look's factor and, when sharpness, shadows or brightness ask for it, re-processed on a worker
// (PhotoEnhancer, cached per photo and settings). It watches only those four numbers of the host's
// photoLookProvider, so other changes of the look do nothing here. Until a processed or saturated
// photo is ready the plain one is shown; work that arrives for an older photo or look is dropped.
// Without a provider scope above the host, the photo stays plain.
class PhotoEnhance : public QObject {
    Q_OBJECT
public:
    // `changed` runs (on the UI thread) whenever shown() changes.
    PhotoEnhance(QWidget* host, std::function<void()> changed);
    ~PhotoEnhance() override;

    // The decoded photo under its key (file path or url); the same key and image again do nothing.
    void setPhoto(const QString& key, const QImage& photo);
    // What to draw: the enhanced photo when ready, else the plain one (null before setPhoto).
    const QImage& shown() const { return shown_.isNull() ? photo_ : shown_; }
    double saturation() const { return saturation_; }
    // True while the saturated photo is being made on a worker (the plain or processed one is shown
    // meanwhile).
    bool saturating() const { return saturating_; }
    const EnhanceSettings& settings() const { return settings_; }

private:
    void setLook(double saturation, const EnhanceSettings& settings);
    void restart();
    void refreshShown();

    QPointer<QWidget> host_;
    std::function<void()> changed_;
    QString key_;
    QImage photo_;
    QImage shown_;
    double saturation_ = 1;
    EnhanceSettings settings_;
    bool lookKnown_ = false;
    PhotoEnhancer enhancer_;
    // Counts saturation jobs, so a late one for an older base is dropped.
    quint64 saturationGeneration_ = 0;
    bool saturating_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vrex
