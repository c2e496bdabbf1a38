#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace vrex {

class ImageSource;
class SupportTierBadge;
struct SupportTier;

// A person's round picture in a list row: a circle tinted with the brand blue at a given opacity,
// showing the photo when there is one (a photo that fails to load leaves the tint) and otherwise
// an initial in the accent colour. With a supporter tier and a badge size, the tier's badge sits
// over the circle's top left, `badgeOutside` pixels beyond it; the widget keeps that room on every
// side so the circle stays centred.
class PersonAvatar : public QWidget {
    Q_OBJECT
public:
    struct Look {
        double radius = 20;
        double tintOpacity = 0.12;
        double initialSize = 16;
        int initialWeight = 700;
        double badgeSize = 0;     // 0: no badge over the circle
        double badgeOutside = 0;  // how far the badge reaches past the circle
    };

    PersonAvatar(Look look, QWidget* parent = nullptr);
    ~PersonAvatar() override;

    // What it shows: the photo's address (none or blank: the initial) and the initial.
    void setPerson(const std::optional<QString>& photoUrl, const QString& initial, const SupportTier* tier);

    // The circle inside the widget.
    QRectF circle() const;
    const QString& initial() const { return initial_; }
    bool showsPhoto() const;
    SupportTierBadge* badge() const { return badge_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    QString photoUrl_;
    QString initial_;
    std::shared_ptr<ImageSource> photo_;
    ListenerHandle photoListener_;
    const SupportTier* tier_ = nullptr;
    SupportTierBadge* badge_ = nullptr;
};

// The letter a person without a photo is shown by: the text trimmed, its first character
// upper-cased; "?" for a blank text.
QString personInitialOf(const QString& text);

}  // namespace vrex
