#pragma once
// Lets an item offer a screen reader one action of its own, by name, beside Press.

namespace ShNamedAction {

// Qt Quick names only its fixed actions (press, increase, toggle …). An item that declares
// `property string accessibleAction` and `signal accessibleActionRequested()` is read as Qt
// reads it, its role, name and states from its Accessible properties, and offers Press and that
// action; Press goes to its Accessible.onPressAction, the named one to the signal. Installed
// once the application exists.
void install();

} // namespace ShNamedAction
