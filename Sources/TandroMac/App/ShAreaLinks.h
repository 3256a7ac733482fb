#pragma once
// Part of the composition root: the typed notices of the areas reach the areas that answer
// them. The meetings' statistics go to the statistics page, their F1 to the help assistant, and
// the shortcuts the app runs to the live meeting; the noise engine's line goes to the audio
// settings, new effect thumbnails to the video settings and a schedule window's saves to the
// shell's notices. Once, from install(). Main thread.

class MtAppLink;

namespace ShAreaLinks {

void connect();
bool connected();
// The link every meeting the app makes shares.
MtAppLink &meetingLink();

} // namespace ShAreaLinks
