#pragma once
// The caption languages of the Accessibility page: the languages a user says they speak
// (the on-device recogniser's languages, "Detect automatically" first) and the languages
// captions can be read in, with the conversion of a locale tag into a language code.

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <utility>

class StCaptionLanguages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList speakLabels READ speakLabels CONSTANT)
    Q_PROPERTY(QStringList readLabels READ readLabels CONSTANT)

public:
    using Row = std::pair<QString, QString>; // code, label
    explicit StCaptionLanguages(QObject *parent = nullptr);

    static const QList<Row> &speak();
    static const QList<Row> &read();
    static QStringList speakLabels();
    static QStringList readLabels();
    // "en-US" and "zh_Hans_CN" give "en" and "zh".
    Q_INVOKABLE static QString code(const QString &tag);
    // The row of a code, exactly as written; 0 ("Detect automatically") when none matches.
    Q_INVOKABLE static int speakIndex(const QString &code);
    Q_INVOKABLE static QString speakCode(int row);
};
