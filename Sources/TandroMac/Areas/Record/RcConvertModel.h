#pragma once
// One "Convert Meeting Recording" window's state: its queue of recordings, converted one after
// another on a worker thread, the progress, and the message it ends with. Main thread.

#include "TdxPropertySignals.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class RcConverter;
class RcLibrary;
class SettingsStore;

class RcConvertModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the conversion window")
    Q_PROPERTY(QString head READ head NOTIFY headChanged)
    Q_PROPERTY(QString file READ file NOTIFY fileChanged)
    Q_PROPERTY(QString fileTip READ fileTip NOTIFY fileTipChanged)
    Q_PROPERTY(int percent READ percent NOTIFY percentChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(int state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool stopEnabled READ stopEnabled NOTIFY stopEnabledChanged)
    Q_PROPERTY(bool showOpen READ showOpen NOTIFY showOpenChanged)
    Q_PROPERTY(bool converting READ converting NOTIFY convertingChanged)

public:
    // The hubs outlive the model.
    RcConvertModel(const QStringList &queue, std::function<void()> onDone, RcLibrary &library,
                   SettingsStore &settings);
    ~RcConvertModel() override;

    QString head() const { return m_head; }
    QString file() const { return m_file; }
    QString fileTip() const { return m_fileTip; }
    int percent() const { return m_percent; }
    bool busy() const { return m_busy; }
    QString message() const { return m_message; }
    int state() const { return m_state; }
    bool stopEnabled() const { return m_stopEnabled; }
    bool showOpen() const { return m_showOpen; }
    bool converting() const { return m_converting; }

    Q_INVOKABLE void startNext();
    // A conversion nobody started (the meeting ended) ends by saying where the recording is,
    // instead of showing the folder.
    void setUnattended(bool on) { m_unattended = on; }
    // The question where to keep the recordings, before the first conversion.
    void ask();
    // Moves the meeting folders still to convert into the chosen folder, then converts.
    Q_INVOKABLE void choose(const QUrl &folder);
    // Where the question's folder chooser starts.
    Q_INVOKABLE QUrl askRoot() const;
    // The meeting folder moved into dest under a free name; its file's new path, or empty.
    static QString moveMeetingFolder(const QString &file, const QString &dest);
    Q_INVOKABLE void stop();
    Q_INVOKABLE void openFolder();
    // The window closes (the user, or the model through onClose); the last call.
    void didClose();
    // The message the window ends with, OK under it; Open folder too when a folder is given.
    void showMessage(const QString &head, const QString &message, const QString &folder);

    // Asks the window to close.
    std::function<void()> onClose;

signals:
    void changed();
    // One signal per property, emitted by m_propertySignals after `changed`.
    TDX_PROPERTY_SIGNAL void headChanged();
    TDX_PROPERTY_SIGNAL void fileChanged();
    TDX_PROPERTY_SIGNAL void fileTipChanged();
    TDX_PROPERTY_SIGNAL void percentChanged();
    TDX_PROPERTY_SIGNAL void busyChanged();
    TDX_PROPERTY_SIGNAL void messageChanged();
    TDX_PROPERTY_SIGNAL void stateChanged();
    TDX_PROPERTY_SIGNAL void stopEnabledChanged();
    TDX_PROPERTY_SIGNAL void showOpenChanged();
    TDX_PROPERTY_SIGNAL void convertingChanged();

private:
    void finished(const struct RcConvertResult &result);
    void tick();
    void release(int from);
    void close();

    RcLibrary &m_library;
    SettingsStore &m_settings;
    QStringList m_queue;
    int m_index = 0;
    std::shared_ptr<RcConverter> m_converter;
    bool m_converting = false;
    bool m_closed = false;
    bool m_unattended = false;
    QString m_okFolder;
    QString m_msgFolder;
    std::function<void()> m_onDone;
    QTimer m_timer;
    QString m_head = QStringLiteral("Converting meeting recording…");
    QString m_file, m_fileTip, m_message;
    int m_percent = 0;
    bool m_busy = true;
    int m_state = 0;
    bool m_stopEnabled = true;
    bool m_showOpen = false;
    TdxPropertySignals m_propertySignals;
};
