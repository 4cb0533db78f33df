#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CConvertService;
class CQuillexApp;
class IPrompter;
class QWidget;

// How a window queues a command for the rows: Start's conditions (an output
// folder, a chosen profile) and the room in the command queue, each with its
// message; the command itself through the service's queue (CConvertQueue);
// and, for a Start, the rows' output names given and the command queued under
// one hold of the service's lock, the names given back when the command is
// refused. The main window and the queue list each have one, so that its
// messages come from their own window.
class CJobSubmission : public QObject {
    Q_OBJECT
public:
    CJobSubmission(CQuillexApp* app, CConvertService* service, QWidget* owner, QObject* parent = nullptr);
    ~CJobSubmission() override;

    void SetPrompter(IPrompter* prompter);  // null: the real message boxes

    // Start needs an output folder, a chosen profile and the converter's
    // shared objects free of another user's: otherwise the message for the
    // first that is missing, and false.
    bool CheckStartConditions(const QString& outputDir);
    // True when the command queue has room for one more command; otherwise
    // the "too many requests" message, and false.
    bool CheckRoom();
    // Queues a command with this code for these keys; false when the command
    // queue refuses it (nothing is shown).
    bool Submit(int32_t code, const std::vector<uint32_t>& keys);
    // The same, with the "too many requests" message when it is refused.
    bool SubmitOrTell(int32_t code, const std::vector<uint32_t>& keys);
    // Start: `prepare` names the rows and gives the keys to start (false:
    // nothing to start, nothing queued); both under one hold of the
    // service's lock. A command the queue refuses gives every row its job
    // back and is told. True when the command was queued.
    bool SubmitStart(const std::function<bool(std::vector<uint32_t>* keys)>& prepare);

private:
    // The text's "%s", when it has one, becomes `name`.
    void ShowMessage(const char* key, const char* englishDefault, const QString& name = QString());
    void TellRefused();

    CQuillexApp* m_app;
    CConvertService* m_service;
    QWidget* m_owner;
    std::unique_ptr<IPrompter> m_realPrompter;
    IPrompter* m_prompter;
};
