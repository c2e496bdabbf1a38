// A frosted bar blurs what lies behind it again only when that changed: a repaint over the same
// backdrop reuses the blur, and a changed one shows at once.
#include "core/widgets/FrostedBackdrop.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

using namespace vrex;

namespace {

class Swatch : public QWidget {
public:
    QColor colour = Qt::red;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

QRgb middleOf(QWidget& bar)
{
    const QImage picture = bar.grab().toImage();
    return picture.pixel(picture.width() / 2, picture.height() / 2);
}

}  // namespace

TEST(FrostedBackdropTest, aRepaintShowsTheBackdropAsItIsNow)
{
    QWidget parent;
    parent.resize(300, 200);
    auto* below = new Swatch;
    below->setParent(&parent);
    below->setGeometry(0, 0, 300, 200);
    auto* bar = new FrostedBackdrop(&parent);
    bar->setGeometry(0, 0, 300, 60);
    parent.show();

    const QRgb red = middleOf(*bar);
    EXPECT_EQ(middleOf(*bar), red);
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qBlue(red), 50);

    below->colour = Qt::blue;
    const QRgb blue = middleOf(*bar);
    EXPECT_GT(qBlue(blue), 200);
    EXPECT_LT(qRed(blue), 50);

    below->colour = Qt::red;
    EXPECT_EQ(middleOf(*bar), red);
}
