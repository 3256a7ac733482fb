import QtQuick
import Tandro.ShellKit
import Tandro.Core
import Tandro.Settings

// Meetings & webinars: joining, the meeting window, controls, video, reactions and leaving.
StPage {
    id: page

    property int stamp: 0
    Connections {
        target: SettingsStore
        function onChanged() { page.stamp++ }
    }

    StSection { title: "Join experience"; anchor: "join" }
    StCard {
        StCardTitle { title: "When joining meetings and webinars:" }
        StKeyToggleRow { label: "Show video preview first"; key: "showPreview"; fallback: true }
        StToggleRow {
            label: "Keep my camera off"
            isOn: page.stamp >= 0 && !SettingsStore.boolValue("startWithVideo", false)
            onToggled: on => SettingsStore.setValue("startWithVideo", !on)
        }
        StKeyToggleRow { label: "Keep my microphone muted"; key: "meetings.joinMuted" }
        StKeyToggleRow { label: "Automatically connect to computer audio"; key: "meetings.autoAudio"; fallback: true }
        StKeyToggleRow { label: "Enter full screen automatically"; key: "meetings.autoFullScreen" }
        StKeyToggleRow { label: "Auto-start My Notes"; key: "meetings.autoStartNotes" }
    }

    StSection { title: "In-meeting and in-webinar experience"; anchor: "inmeeting" }
    StCard {
        StCardTitle { title: "Display" }
        StText { text: "Meeting window view"; topPadding: 2; bottomPadding: 4 }
        StRadioGroup {
            items: ["Single window with tabs", "Dual window"]
            helps: ["One window for video with an option to pop out shared content tabs.",
                    "Separate windows for video and shared content."]
            selected: MeetingSettings.windowViewAuto ? 1 : 0
            onChosen: index => MeetingSettings.windowViewAuto = index === 1
        }
        StKeyToggleRow { label: "Keep participant names visible"; key: "meetings.namesVisible"; fallback: true }
        StKeyToggleRow {
            label: "Show meeting timer"
            key: "meetings.showTimer"
            info: "Shows how long the meeting has been running"
        }
        StKeyToggleRow {
            label: "Show participant profile pictures in chat"
            key: "meetings.chatProfilePictures"
            fallback: true
        }
    }
    StCard {
        StCardTitle { title: "Controls" }
        StKeyToggleRow { label: "Keep meeting controls visible"; key: "meetings.controlsVisible" }
        StKeyToggleRow {
            label: "Press and hold \"Space\" key to temporarily unmute yourself"
            key: "meetings.spaceToTalk"
            fallback: true
        }
        StKeyToggleRow {
            label: "Play audio chime for mute/unmute"
            key: "meetings.muteChime"
            info: "Only you hear it: a short chime each time you mute or unmute yourself, including with the Space key."
            onAfter: on => StSound.switched(StSound.MuteChime, on)
        }
        StKeyToggleRow { label: "Automatically copy invite link to clipboard"; key: "meetings.autoCopyInvite" }
    }
    StCard {
        StCardTitle { title: "My video" }
        StText { text: "Choose how you view your own video tile:"; topPadding: 2; bottomPadding: 4 }
        StRadioGroup {
            items: ["Show in gallery", "Hide"]
            selected: MeetingSettings.hideSelf ? 1 : 0
            onChosen: index => MeetingSettings.hideSelf = index === 1
        }
        StKeyToggleRow { label: "Show me as an active speaker when I talk"; key: "meetings.selfActiveSpeaker" }
        StKeyToggleRow {
            label: "Stop audio and video when computer locks"
            key: "meetings.stopOnLock"
            info: "Mutes your microphone and stops your video when you lock your computer."
        }
    }
    StCard {
        StCardTitle { title: "Participant video" }
        StKeyToggleRow { label: "Show non-video participants"; key: "meetings.showNonVideo"; fallback: true }
        StSubHeading { text: "Maximum participants per screen" }
        StRadioGroup {
            objectName: "galleryMax"
            items: ["25 participants", "49 participants"]
            selected: MeetingSettings.largeGallery ? 1 : 0
            onChosen: index => MeetingSettings.largeGallery = index === 1
        }
    }
    StCard {
        StText { text: "Reactions"; size: 16; font.weight: Font.DemiBold; topPadding: 6 }
        Row {
            StText { text: "Skin tone for reactions and emojis can be changed in "; size: 12; color: TdxRoles.pageHintInk }
            StLinkButton { objectName: "generalLink"; text: "General"; Accessible.name: "Open the General page"; onClicked: StNavModel.show(0) }
            StText { text: "."; size: 12; color: TdxRoles.pageHintInk }
        }
        StKeyToggleRow {
            label: "Show reactions above toolbar"
            key: "meetings.reactionsAboveToolbar"
            fallback: true
            info: "Reactions appear in the lower-left corner of the meeting window, above the toolbar. When off, a reaction appears on the video of the person who sent it."
        }
        StKeyToggleRow { label: "Animate emojis"; key: "meetings.animateEmojis"; fallback: true }
        StKeyToggleRow {
            label: "Play audio chime when someone has raised their hand"
            key: "meetings.handChime"
            onAfter: on => StSound.switched(StSound.HandChime, on)
        }
    }

    StSection { title: "Leave experience"; anchor: "leave" }
    StCard {
        StKeyToggleRow { label: "Ask me to confirm when leaving"; key: "meetings.confirmLeave"; fallback: true }
    }
}
