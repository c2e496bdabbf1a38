#pragma once

#include "core/walls/WikiPhotoCredit.h"
#include "core/widgets/KeyTapDetector.h"
#include "features/walls/presentation/detail/hero/HeroPhotoSources.h"

#include <QString>

#include <functional>
#include <optional>

namespace vrex {

class PhotoOverlayText;

// The credit of the photo on screen in the photo viewer: a dark pill with "Photo: {author}" in
// white (cut with an ellipsis), then the source in smaller white at 70 % ("· Powered by Google" or
// "· Wikimedia Commons"), and for a wiki photo with a page an open-in-new icon. Only then it is a
// button (click, Enter, Space) that runs `openPage` with the page's address.
class WallPhotoCreditPill : public KeyTapDetector {
    Q_OBJECT
public:
    WallPhotoCreditPill(std::function<void(const QString& page)> openPage, QWidget* parent = nullptr);

    // Nothing to credit hides the pill.
    void setCredit(const HeroCredit& credit);
    const HeroCredit& credit() const { return credit_; }
    QString creditText() const;
    QString sourceText() const;
    bool opensPage() const { return hasOnTap(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    std::function<void(const QString&)> openPage_;
    HeroCredit credit_;
    PhotoOverlayText* text_ = nullptr;
    PhotoOverlayText* source_ = nullptr;
};

}  // namespace vrex
