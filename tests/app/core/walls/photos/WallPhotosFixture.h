#pragma once

// The wall photos views in English and a fixed theme, with real JPEG files made by the test, and a
// picker that answers what the test chose (the desktop's file dialog cannot be answered in a test).
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <vector>

namespace vrex::testing {

// Records every request and answers the test's files, or fails with the test's error.
class ScriptedWallPhotoPicker final : public ImagePicker {
public:
    QCoro::Task<QStringList> pickImages(QWidget*, ImagePickOptions options) override
    {
        requests.push_back(options);
        if (failure) std::rethrow_exception(failure);
        co_return QStringList(answer);
    }

    QStringList answer;
    std::exception_ptr failure;
    std::vector<ImagePickOptions> requests;
};

// A solid picture saved as a JPEG in the folder.
inline QString wallPhotoJpeg(const QTemporaryDir& folder, const QString& name, QColor colour,
                             QSize size = QSize(160, 120))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.filePath(name + QStringLiteral(".jpg"));
    EXPECT_TRUE(image.save(path, "JPEG", 95)) << path.toStdString();
    return path;
}

// What every wall photos view test has: the English catalogue, the scripted picker, a folder for
// pictures, animations off. begin() and end() from the fixture's SetUp and TearDown.
class WallPhotosViewSupport {
protected:
    void begin()
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        picker = std::make_shared<ScriptedWallPhotoPicker>();
        ImagePicker::install(picker);
    }

    void end()
    {
        ImagePicker::install(nullptr);
        setCatalogueLookup({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A root in English and the mode, for a view to live in.
    QWidget* themedRoot(ThemeMode mode = ThemeMode::light)
    {
        auto* root = new QWidget;
        auto* theme = new ThemeHost(root, false);
        theme->setMode(mode);
        localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
        return root;
    }

    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            drainEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<ScriptedWallPhotoPicker> picker;
    vrex::testing::TemporaryDir files;
};

class WallPhotosViewTest : public ::testing::Test, protected WallPhotosViewSupport {
protected:
    void SetUp() override { begin(); }
    void TearDown() override { end(); }
};

}  // namespace vrex::testing
