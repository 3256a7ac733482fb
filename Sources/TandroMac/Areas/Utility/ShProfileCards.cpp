#include "ShProfileCards.h"

#include "ShPopupHost.h"
#include "ShSystem.h"

ShPopupHost &ShProfileCards::host()
{
    static ShPopupHost *host = new ShPopupHost(nullptr);
    return *host;
}

int ShProfileCards::cardFor(int kind)
{
    return kind == Updates || kind == WhatsNew ? kind : About;
}

QString ShProfileCards::build()
{
#ifdef TANDRO_BUILD_NUMBER
    const QString value = QStringLiteral(TANDRO_BUILD_NUMBER);
#else
    const QString value;
#endif
    return value.isEmpty() || value == ShSystem::versionText() ? QString() : value;
}

void ShProfileCards::show(int kind)
{
    host().close();
    ShPopupHost::Spec spec;
    spec.title = QStringLiteral("Tandro");
    spec.size = QSize(320, 220);
    spec.source = QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Utility/qml/ShProfileCardView.qml"));
    const int card = cardFor(kind);
    spec.properties = [card] {
        return QVariantMap{{QStringLiteral("kind"), card},
                           {QStringLiteral("version"), ShSystem::versionText()},
                           {QStringLiteral("build"), build()}};
    };
    host().open(spec);
}
