#pragma once
// A field of a value type QML reads by name: the property and the member it reads, with its
// starting value, written once. For Q_GADGET structs; moc expands it.

#define TDX_FIELD(type, name, value)                                                                                   \
    Q_PROPERTY(type name MEMBER name)                                                                                  \
public:                                                                                                                \
    type name = value;
