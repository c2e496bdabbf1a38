#pragma once

// The page of /walls/:wallId/generator/new and /walls/:wallId/generator/:templateId/edit: the
// template editor's frame. It feeds the editor's state from the session (the template, the user,
// the wall's plan, the edit right) and shows, once the template is loaded, the read-only banner,
// the step bar, the zones bar on the zones step, the step's canvas area and the bottom panel; a
// loader before, a message when the template cannot be loaded. The save indicator sits at the end
// of the app bar; the state's messages become notes. Leaving writes an edit not yet saved.
#include "features/generator/presentation/editor/frame/TemplateEditorParts.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class FrostedAppBar;
class HitArea;
class StyledText;
class TemplateEditorKeys;
class TemplateInfoNav;
class TemplateInfoStep;
class TemplateReadOnlyBanner;
class TemplateSaveIndicator;
class TemplateStepBar;
class TemplateStepSheet;
class WallTemplateRepository;

namespace templateEditorScreenMetrics {
inline constexpr int loaderSize = 56;
inline constexpr int messageMargin = 24;
inline constexpr int backIconSize = 24;
}  // namespace templateEditorScreenMetrics

class TemplateEditorScreen : public QWidget {
    Q_OBJECT
public:
    TemplateEditorScreen(QString wallId, std::optional<QString> templateId, TemplateEditorParts parts = templateEditorParts(),
                         QWidget* parent = nullptr);
    ~TemplateEditorScreen() override;

    // None until the screen is under a session.
    TemplateEditorState* state() const { return state_.get(); }

    // Saves (with the edit right), then opens the generator of the template: in place of this page
    // for a new template, else back to the page that opened the editor when there is one.
    QCoro::Task<> finish();
    void back();

    StyledText* titleText() const { return title_; }
    HitArea* backButton() const { return back_; }
    TemplateSaveIndicator* saveIndicator() const { return indicator_; }
    TemplateReadOnlyBanner* banner() const { return banner_; }
    TemplateStepBar* stepBar() const { return stepBar_; }
    TemplateInfoStep* infoStep() const { return infoStep_; }
    TemplateInfoNav* infoNav() const { return infoNav_; }
    TemplateStepSheet* stepSheet() const { return sheet_; }
    // The loader, the load failure's message and the editor.
    QWidget* loaderPage() const { return loaderPage_; }
    QWidget* failedPage() const { return failedPage_; }
    QWidget* editorPage() const { return editorPage_; }
    QStackedWidget* body() const { return body_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void attach(std::shared_ptr<WallTemplateRepository> repository);
    void buildEditor();
    void refresh();
    void fitSheet();

    QString wallId_;
    std::optional<QString> templateId_;
    TemplateEditorParts parts_;
    std::unique_ptr<TemplateEditorState> state_;

    FrostedAppBar* bar_;
    StyledText* title_;
    HitArea* back_;
    QWidget* indicatorSlot_;
    TemplateSaveIndicator* indicator_ = nullptr;
    QStackedWidget* body_;
    QWidget* loaderPage_;
    QWidget* failedPage_;
    StyledText* failedText_;
    QWidget* editorPage_ = nullptr;
    QVBoxLayout* editorColumn_ = nullptr;
    TemplateReadOnlyBanner* banner_ = nullptr;
    TemplateStepBar* stepBar_ = nullptr;
    QWidget* zonesBar_ = nullptr;
    QStackedWidget* canvasArea_ = nullptr;
    TemplateInfoStep* infoStep_ = nullptr;
    QWidget* photoIntro_ = nullptr;
    QWidget* canvas_ = nullptr;
    TemplateInfoNav* infoNav_ = nullptr;
    TemplateStepSheet* sheet_ = nullptr;
    TemplateEditorKeys* keys_ = nullptr;
};

QWidget* makeTemplateEditorScreen(const router::RouteState& state);

}  // namespace vrex
