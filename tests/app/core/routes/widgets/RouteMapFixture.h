#pragma once

// A themed, English page over the images' loopback picture server and caches, for the plan
// picture's tests.
#include "app/l10n/Locale.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/support/BackgroundPage.h"

#include <QImage>
#include <QTcpServer>

#include <memory>

namespace vrex::testing {

// A plan of one colour.
inline QByteArray planOf(int width, int height, QColor colour = QColor(90, 170, 110))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return fixtures::encode(image, "PNG");
}

class RouteMapTest : public ImagesTest {
protected:
    explicit RouteMapTest(ThemeMode mode = ThemeMode::light)
    {
        page = std::make_unique<BackgroundPage>();
        (new ThemeHost(page.get(), false))->setMode(mode);
        localizationScope.provide(page.get(), Localization::of(l10n::Locale(u"en")));
    }

    // A URL whose server takes the connection and never answers: a plan that stays loading.
    QString pendingUrl()
    {
        if (!silent_.isListening()) {
            EXPECT_TRUE(silent_.listen(QHostAddress::LocalHost));
        }
        return QStringLiteral("http://127.0.0.1:%1/pending.png").arg(silent_.serverPort());
    }

    motion::ScopedDurationScale instant_{0};
    QTcpServer silent_;
    std::unique_ptr<BackgroundPage> page;
};

}  // namespace vrex::testing
