#pragma once

#include "core/account/AppUser.h"
#include "core/photo_look/PhotoLook.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/GeneratorEntry.h"
#include "features/generator/presentation/GeneratorRun.h"
#include "features/generator/presentation/widgets/RoutePagePhoto.h"
#include "platform/providers/AsyncValue.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QStackedWidget;

namespace vrex {

namespace router {
class PopScope;
class RouteState;
}  // namespace router

class ClimberLoader;
class DrawPad;
class FrostedAppBar;
class GeneratorBrowser;
class GeneratorMessage;
class GeneratorNotReady;
class GeneratorSaver;
class GeneratorScreenController;
class HitArea;
class PhotoLookButton;
class StyledText;

// What a test may give the screen in place of the real generator.
struct GeneratorScreenOptions {
    GeneratorRunner runner;                 // RouteGenerator::generate when empty
    std::optional<quint32> randomSeed;      // a fresh seed when none
};

// The route generator of one wall template ("/walls/:wallId/generator/:templateId"): routes are
// proposed in the background ahead of the one shown; the setter pages, renames, regrades, changes
// the options, draws a line and saves. The frame: the app bar (title, back to the library, the
// photo look, editing the template), a loader until the template is known, a message when it cannot
// be loaded or is gone, the notice of an unfinished template, else the route browser with its panel
// or the drawing pad. A back action leaves full screen, then the pad, before the screen.
class GeneratorScreen : public QWidget {
    Q_OBJECT
public:
    GeneratorScreen(QString wallId, QString templateId, GeneratorScreenOptions options = {}, QWidget* parent = nullptr);
    ~GeneratorScreen() override;

    enum class Body { loading, loadFailed, gone, notReady, browsing, drawing };
    Body body() const { return body_; }

    // Made once the screen is under its session.
    GeneratorScreenController* controller() const { return controller_.get(); }
    GeneratorBrowser* browser() const { return browser_; }
    DrawPad* drawPad() const;
    FrostedAppBar* appBar() const { return bar_; }
    StyledText* title() const { return title_; }
    HitArea* backButton() const { return back_; }
    HitArea* editButton() const { return edit_; }
    PhotoLookButton* photoLookButton() const { return look_; }
    GeneratorMessage* message() const { return message_; }
    GeneratorNotReady* notReady() const { return notReady_; }
    ClimberLoader* loader() const { return loader_; }

    // The options page, and the pad when it answers "draw".
    QCoro::Task<> openOptions();
    // Asks first, then opens the template's editor.
    QCoro::Task<> openEditor();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void attach();
    void onTemplateValue(const providers::AsyncValue<std::optional<WallTemplate>>& value);
    void showFrame();
    void sync();
    void syncPad();
    void cycleMode();
    void pickGrade(const GeneratorEntryPtr& entry);
    void save(const GeneratorEntryPtr& entry);
    void commitName(const GeneratorEntryPtr& entry, const QString& text);

    QString wallId_;
    QString templateId_;
    GeneratorScreenOptions options_;
    Body body_ = Body::loading;
    bool browserFocused_ = false;
    providers::AsyncValue<std::optional<WallTemplate>> templateValue_ =
        providers::AsyncValue<std::optional<WallTemplate>>::loading();
    bool mayEdit_ = false;
    bool insights_ = false;
    PhotoView mode_ = PhotoView::route;
    std::optional<AppUser> user_;
    std::unique_ptr<GeneratorScreenController> controller_;
    std::unique_ptr<GeneratorSaver> saver_;
    FrostedAppBar* bar_ = nullptr;
    StyledText* title_ = nullptr;
    HitArea* back_ = nullptr;
    HitArea* edit_ = nullptr;
    PhotoLookButton* look_ = nullptr;
    QWidget* lookEdge_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* loaderPage_ = nullptr;
    ClimberLoader* loader_ = nullptr;
    GeneratorMessage* message_ = nullptr;
    GeneratorNotReady* notReady_ = nullptr;
    GeneratorBrowser* browser_ = nullptr;
    QPointer<DrawPad> pad_;
    router::PopScope* popScope_ = nullptr;
};

// The screen of the generator route, for the route table.
QWidget* makeGeneratorScreen(const router::RouteState& state);

}  // namespace vrex
