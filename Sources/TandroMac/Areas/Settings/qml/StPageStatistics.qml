import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Core
import Tandro.Settings

// Statistics: processor and memory use of the app and the machine, the running meeting's
// connection facts and its audio, video and screen-share figures.
Item {
    id: page

    property int tab: 0
    readonly property var audioRows: ["Frequency", "Codec", "Latency", "Jitter", "Packet loss - Avg(Max)"]
    readonly property var videoRows: ["Codec", "Latency", "Jitter", "Packet loss - Avg(Max)", "Resolution",
        "Frames per second"]

    StStatsModel { id: load }
    StStatsPage { id: logic; feed: StStatsFeed; nav: StNavModel }

    Component.onCompleted: {
        load.start()
        logic.appeared()
    }
    Component.onDestruction: {
        load.stop()
        logic.disappeared()
    }
    Connections {
        target: StNavModel
        function onAnchorTickChanged() { logic.anchorChanged() }
    }

    Flickable {
        id: flick
        objectName: "pageScroll"
        x: StC.contentLeft
        width: parent.width - StC.contentLeft - StC.contentRight
        height: parent.height - footer.height - 30
        contentWidth: width
        contentHeight: body.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        StPage {
            id: body
            width: flick.width
            Item { width: 1; height: 8 }
            StTabStrip {
                objectName: "statsTabs"
                items: ["Overall", "Audio", "Video", "Screen sharing"]
                selected: page.tab
                onChosen: index => page.tab = index
            }
            Rectangle { width: 330; height: 1; color: TdxRoles.panelEdge }

            Column {
                visible: page.tab === 0
                width: parent.width
                topPadding: 20
                Row {
                    width: parent.width
                    spacing: 16
                    StUsageCard {
                        objectName: "cpuCard"
                        width: (parent.width - 16) / 2
                        title: "CPU"
                        appValue: load.cpuApp
                        appFrac: load.cpuAppFrac
                        allValue: load.cpuAll
                        allFrac: load.cpuAllFrac
                        footer: load.heat.length > 0 ? load.cpuFoot + "   " + load.heat : load.cpuFoot
                    }
                    StUsageCard {
                        objectName: "memoryCard"
                        width: (parent.width - 16) / 2
                        title: "Memory"
                        appValue: load.memApp
                        appFrac: load.memAppFrac
                        allValue: load.memAll
                        allFrac: load.memAllFrac
                        allHigh: load.memHigh
                        footer: load.memFoot
                    }
                }
                StWhiteCard {
                    StStatsRow { label: "Bandwidth"; values: [StStatsLive.bandwidth]; objectName: "stat:Bandwidth" }
                    StStatsRow { label: "Network type"; values: [StStatsLive.networkType] }
                    StStatsRow { label: "Proxy"; values: [StStatsLive.proxy] }
                    StStatsRow { label: "Connection type"; values: [StStatsLive.connectionType] }
                    StStatsRow { label: "Data center"; values: [StStatsLive.dataCenter]; objectName: "stat:Data center" }
                    StStatsRow { label: "Encryption"; values: [StStatsLive.encryption] }
                    StStatsRow { label: "Version"; values: [StGeneral.versionText()] }
                }
            }
            StWhiteCard {
                visible: page.tab > 0
                readonly property int section: Math.min(page.tab - 1, 2)
                StStatsRow { label: ""; values: ["Send", "Receive"]; header: true }
                Repeater {
                    model: page.tab === 1 ? page.audioRows : page.videoRows
                    delegate: StStatsRow {
                        required property int index
                        required property string modelData
                        objectName: "cell:" + modelData
                        label: modelData
                        values: StStatsLive.cellsTick >= 0
                                ? [StStatsLive.cell(Math.min(page.tab - 1, 2), index, 0),
                                   StStatsLive.cell(Math.min(page.tab - 1, 2), index, 1)] : []
                    }
                }
            }
        }
    }

    Row {
        id: footer
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22
        spacing: 16
        Item {
            width: report.width
            height: report.height
            HoverHandler { id: reportHover }
            ToolTip.visible: reportHover.hovered && !report.enabled
            ToolTip.text: logic.reportBlocked
            StSmallButton {
                id: report
                objectName: "reportProblem"
                text: "Report problem"
                enabled: logic.reportBlocked.length === 0
                onClicked: logic.report()
            }
        }
        StSmallButton {
            objectName: "deviceTestButton"
            text: "Test speaker & microphone"
            onClicked: logic.showDeviceTest = true
        }
    }

    Loader {
        anchors.fill: parent
        active: logic.showDeviceTest
        sourceComponent: StDeviceTestSheet { onDone: logic.showDeviceTest = false }
    }
}
