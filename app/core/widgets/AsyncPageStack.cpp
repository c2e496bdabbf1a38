/*
 * Switches a stacked layout between loader, error, empty and content pages. The show methods pass
 * through setPage, which keeps page_ and the visible widget in step. Error views live inside a
 * lasting container page, so replacing one leaves the stack's own pages alone.
 */
#include "core/widgets/AsyncPageStack.h"

#include "core/widgets/AsyncErrorView.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace vrex {

AsyncPageStack::AsyncPageStack(Pages pages, QWidget* parent)
    : QWidget(parent), content_(pages.content), empty_(pages.empty), ownError_(pages.error)
{
    Q_ASSERT(content_);
    pages_ = new QStackedLayout(this);

    loader_ = new QWidget(this);
    auto* loaderLayout = new QVBoxLayout(loader_);
    climber_ = new ClimberLoader(pages.loaderSize, std::nullopt, loader_);
    loaderLayout->addWidget(climber_, 0, Qt::AlignCenter);
    pages_->addWidget(loader_);

    if (ownError_) {
        pages_->addWidget(ownError_);
    } else {
        makeErrorPage();
    }
    if (empty_) pages_->addWidget(empty_);
    pages_->addWidget(content_);
    pages_->setCurrentWidget(loader_);
}

void AsyncPageStack::makeErrorPage()
{
    errorPage_ = new QWidget(this);
    new QVBoxLayout(errorPage_);
    pages_->addWidget(errorPage_);
}

void AsyncPageStack::setPage(Page page, QWidget* widget)
{
    // Set first, so code run by the switch already sees the new page.
    page_ = page;
    pages_->setCurrentWidget(widget);
}

void AsyncPageStack::showLoading()
{
    setPage(Page::loading, loader_);
}

AsyncErrorView* AsyncPageStack::showError(std::exception_ptr error, std::function<void()> retry)
{
    // With the caller's own error page the container is made here, on the first showError.
    if (!errorPage_) makeErrorPage();
    if (errorView_) {
        errorView_->hide();
        // Also takes the old view out of the container's layout, leaving the place to the new one.
        errorView_->setParent(nullptr);
        errorView_->deleteLater();
    }
    errorView_ = new AsyncErrorView(std::move(error), std::move(retry), errorPage_);
    errorPage_->layout()->addWidget(errorView_);
    // At once, also on the page already shown (a layout shows a new child only later).
    errorView_->show();
    setPage(Page::error, errorPage_);
    return errorView_;
}

void AsyncPageStack::showErrorPage()
{
    Q_ASSERT(ownError_);
    // Where asserts are compiled out, a stack without this page keeps the current one.
    if (ownError_) setPage(Page::error, ownError_);
}

void AsyncPageStack::showEmpty()
{
    Q_ASSERT(empty_);
    if (empty_) setPage(Page::empty, empty_);
}

void AsyncPageStack::showContent()
{
    setPage(Page::content, content_);
}

}  // namespace vrex
