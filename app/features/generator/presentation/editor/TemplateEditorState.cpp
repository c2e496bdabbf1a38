#include "features/generator/presentation/editor/TemplateEditorState.h"

#include "platform/firestore/FirestoreException.h"

#include <QDebug>

#include <typeinfo>

namespace vrex {

TemplateEditorState::TemplateEditorState(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      templateId_(options_.templateId ? *options_.templateId
                                      : (options_.repository ? options_.repository->newId() : QString()))
{
}

TemplateEditorState::~TemplateEditorState()
{
    dispose();
    *alive_ = false;
}

void TemplateEditorState::update() { Q_EMIT stateChanged(); }

void TemplateEditorState::setWorkingCopy(const WallTemplate& wallTemplate)
{
    template_ = wallTemplate;
    ++revision_;
}

void TemplateEditorState::changed(const WallTemplate& wallTemplate)
{
    setWorkingCopy(wallTemplate);
    update();
    scheduleSave();
}

void TemplateEditorState::scheduleSave()
{
    saveTimer_.cancel();
    if (saveState_ != TemplateSaveState::pending) {
        saveState_ = TemplateSaveState::pending;
        update();
    }
    saveTimer_ = clock::Clock::current().singleShot(kSaveDelay, [this] { saveNow(); });
}

bool TemplateEditorState::worthSaving(const WallTemplate& wallTemplate)
{
    return !wallTemplate.photoUrl().isEmpty() || !wallTemplate.name().trimmed().isEmpty();
}

QCoro::Task<> TemplateEditorState::saveNow()
{
    saveTimer_.cancel();
    if (!template_ || !options_.repository) co_return;
    const WallTemplate saving = *template_;
    const std::uint64_t savingRevision = revision_;
    if (!worthSaving(saving)) {
        // Nothing is written, so nothing is being saved: the indicator must not say so.
        if (saveState_ == TemplateSaveState::pending || saveState_ == TemplateSaveState::saving) {
            saveState_ = TemplateSaveState::idle;
            update();
        }
        co_return;
    }
    saveState_ = TemplateSaveState::saving;
    update();
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<WallTemplateRepository> repository = options_.repository;
    std::optional<QString> failure;
    try {
        co_await repository->save(saving, isNew_);
    } catch (const firestore::FirestoreException& error) {
        qDebug().noquote() << "Template not saved:" << error.what();
        failure = error.codeName();
    } catch (const std::exception& error) {
        qDebug().noquote() << "Template not saved:" << error.what();
        failure = QString::fromLatin1(typeid(error).name());
    } catch (...) {
        qDebug().noquote() << "Template not saved: unknown error";
        failure = QStringLiteral("unknown");
    }
    if (!*alive) co_return;
    if (failure) {
        saveError_ = failure;
        saveState_ = TemplateSaveState::error;
        update();
        co_return;
    }
    isNew_ = false;
    // The identity test: a working copy replaced meanwhile is saved by its own scheduled save.
    const bool same = savingRevision == revision_;
    saveState_ = same ? TemplateSaveState::saved
                      : (saveTimer_.isActive() ? TemplateSaveState::pending : TemplateSaveState::saved);
    update();
}

void TemplateEditorState::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    detectTicker_.cancel();
    if (!saveTimer_.isActive()) return;
    saveTimer_.cancel();
    if (!template_ || !worthSaving(*template_) || !options_.repository) return;
    // Holds its own references: the repository belongs to the session, not to this screen.
    [](std::shared_ptr<WallTemplateRepository> repository, WallTemplate wallTemplate, bool isNew) -> QCoro::Task<> {
        try {
            co_await repository->save(std::move(wallTemplate), isNew);
        } catch (...) {
        }
    }(options_.repository, *template_, isNew_);
}

}  // namespace vrex
