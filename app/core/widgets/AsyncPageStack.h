#pragma once

#include "core/widgets/ClimberLoader.h"

#include <QWidget>

#include <exception>
#include <functional>

class QStackedLayout;

namespace vrex {

class AsyncErrorView;

// The pages of a body whose content loads: the loader (a centred ClimberLoader), the error (an
// AsyncErrorView made for each error, or the caller's own error page), the caller's empty page when
// it has one, and the caller's content (its list's scroll area). One page is shown at a time; the
// loader first.
class AsyncPageStack : public QWidget {
    Q_OBJECT
public:
    enum class Page { loading, error, empty, content };

    struct Pages {
        // The caller's pages, taken over by the stack: the content, the empty page when there is one.
        QWidget* content = nullptr;
        QWidget* empty = nullptr;
        // A fixed page shown in place of the kit's error view (its texts are the caller's).
        QWidget* error = nullptr;
        int loaderSize = ClimberLoader::defaultSize;
    };

    explicit AsyncPageStack(Pages pages, QWidget* parent = nullptr);

    void showLoading();
    // A new error view for this error in place of the last one (retry button only with `retry`),
    // returned so the caller may name it. The old view leaves the page at once and is deleted
    // later: it may be the one whose retry button is still calling.
    AsyncErrorView* showError(std::exception_ptr error, std::function<void()> retry = {});
    // The caller's own error page (Pages::error).
    void showErrorPage();
    void showEmpty();
    void showContent();

    Page page() const { return page_; }
    // The error view of the last showError, or nullptr.
    AsyncErrorView* errorView() const { return errorView_; }
    QWidget* loaderPage() const { return loader_; }
    ClimberLoader* loader() const { return climber_; }
    // The page the error views stand on, or the caller's own error page.
    QWidget* errorPage() const { return ownError_ ? ownError_ : errorPage_; }

private:
    void makeErrorPage();
    void setPage(Page page, QWidget* widget);

    QStackedLayout* pages_;
    QWidget* loader_;
    ClimberLoader* climber_;
    QWidget* content_;
    QWidget* empty_;
    QWidget* ownError_;
    // Holds the error views (with the caller's own error page, made only if one is shown).
    QWidget* errorPage_ = nullptr;
    AsyncErrorView* errorView_ = nullptr;
    Page page_ = Page::loading;
};

}  // namespace vrex
