import QtQuick
import Tandro.ShellKit
import Tandro.Core
import Tandro.Settings

// Meetings & webinars: joining, the meeting window, controls, video, reactions and leaving.
StPage {
    id: page

    StSection { title: "Join experience"; anchor: "join" }
    StCard {
        StCardTitle { title: "When joining meetings and webinars:" }
        StKeyToggleRow { label: "Show video preview first"; switches: Switches.join; field: "showPreview" }
        StToggleRow {
            label: "Keep my camera off"
            isOn: !Switches.home.startWithVideo
            onToggled: on => Switches.home.startWithVideo = !on
        }
        StKeyToggleRow { label: "Keep my microphone muted"; switches: Switches.join; field: "joinMuted" }
        StKeyToggleRow { label: "Automatically connect to computer audio"; switches: Switches.meeting; field: "autoAudio" }
        StKeyToggleRow { label: "Enter full screen automatically"; switches: Switches.meeting; field: "autoFullScreen" }
        StKeyToggleRow { label: "Auto-start My Notes"; switches: Switches.meeting; field: "autoStartNotes" }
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
        StKeyToggleRow { label: "Keep participant names visible"; switches: Switches.meeting; field: "namesVisible" }
        StKeyToggleRow {
            label: "Show meeting timer"
            switches: Switches.meeting
            field: "showTimer"
            info: "Shows how long the meeting has been running"
        }
        StKeyToggleRow {
            label: "Show participant profile pictures in chat"
            switches: Switches.meeting
            field: "chatProfilePictures"
        }
    }
    StCard {
        StCardTitle { title: "Controls" }
        StKeyToggleRow { label: "Keep meeting controls visible"; switches: Switches.meeting; field: "controlsVisible" }
        StKeyToggleRow {
            label: "Press and hold \"Space\" key to temporarily unmute yourself"
            switches: Switches.meeting
            field: "spaceToTalk"
        }
        StKeyToggleRow {
            label: "Play audio chime for mute/unmute"
            switches: Switches.meeting
            field: "muteChime"
            info: "Only you hear it: a short chime each time you mute or unmute yourself, including with the Space key."
            onAfter: on => StSound.switched(StSound.MuteChime, on)
        }
        StKeyToggleRow { label: "Automatically copy invite link to clipboard"; switches: Switches.meeting; field: "autoCopyInvite" }
    }
    StCard {
        StCardTitle { title: "My video" }
        StText { text: "Choose how you view your own video tile:"; topPadding: 2; bottomPadding: 4 }
        StRadioGroup {
            items: ["Show in gallery", "Hide"]
            selected: MeetingSettings.hideSelf ? 1 : 0
            onChosen: index => MeetingSettings.hideSelf = index === 1
        }
        StKeyToggleRow { label: "Show me as an active speaker when I talk"; switches: Switches.meeting; field: "selfActiveSpeaker" }
        StKeyToggleRow {
            label: "Stop audio and video when computer locks"
            switches: Switches.meeting
            field: "stopOnLock"
            info: "Mutes your microphone and stops your video when you lock your computer."
        }
    }
    StCard {
        StCardTitle { title: "Participant video" }
        StKeyToggleRow { label: "Show non-video participants"; switches: Switches.meeting; field: "showNonVideo" }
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
            switches: Switches.meeting
            field: "reactionsAboveToolbar"
            info: "Reactions appear in the lower-left corner of the meeting window, above the toolbar. When off, a reaction appears on the video of the person who sent it."
        }
        StKeyToggleRow { label: "Animate emojis"; switches: Switches.meeting; field: "animateEmojis" }
        StKeyToggleRow {
            label: "Play audio chime when someone has raised their hand"
            switches: Switches.meeting
            field: "handChime"
            onAfter: on => StSound.switched(StSound.HandChime, on)
        }
    }

    StSection { title: "Leave experience"; anchor: "leave" }
    StCard {
        StKeyToggleRow { label: "Ask me to confirm when leaving"; switches: Switches.meeting; field: "confirmLeave" }
    }
}
