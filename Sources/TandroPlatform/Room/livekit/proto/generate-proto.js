#!/usr/bin/env node
// Writes the LiveKit wire messages as .proto files, read from the installed @livekit/protocol
// package, so the C++ types always follow the pinned protocol version.
// usage: generate-proto.js <node_modules dir> <output dir>
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, outDir] = process.argv.slice(2);
if (!modules || !outDir) {
    console.error('usage: generate-proto.js <node_modules dir> <output dir>');
    process.exit(2);
}
const lk = require(path.join(path.resolve(modules), '@livekit/protocol'));
const { proto3, ScalarType } = require(path.join(path.resolve(modules), '@bufbuild/protobuf'));

// The messages a client needs; everything they reach is written too.
const roots = ['SignalRequest', 'SignalResponse', 'DataPacket', 'WrappedJoinRequest', 'JoinRequest'];

const scalarNames = {
    [ScalarType.DOUBLE]: 'double', [ScalarType.FLOAT]: 'float', [ScalarType.INT64]: 'int64',
    [ScalarType.UINT64]: 'uint64', [ScalarType.INT32]: 'int32', [ScalarType.FIXED64]: 'fixed64',
    [ScalarType.FIXED32]: 'fixed32', [ScalarType.BOOL]: 'bool', [ScalarType.STRING]: 'string',
    [ScalarType.BYTES]: 'bytes', [ScalarType.UINT32]: 'uint32', [ScalarType.SFIXED32]: 'sfixed32',
    [ScalarType.SFIXED64]: 'sfixed64', [ScalarType.SINT32]: 'sint32', [ScalarType.SINT64]: 'sint64',
};
// The well-known types the protocol uses, written as messages of our own package with the same
// fields and numbers (so the same bytes on the wire): the lite runtime the app links carries no
// generated well-known types, and a lite file may import only lite files.
const wellKnown = {
    'google.protobuf.Timestamp': ['WkTimestamp', 'message WkTimestamp {\n  int64 seconds = 1;\n  int32 nanos = 2;\n}'],
    'google.protobuf.Duration': ['WkDuration', 'message WkDuration {\n  int64 seconds = 1;\n  int32 nanos = 2;\n}'],
    'google.protobuf.Empty': ['WkEmpty', 'message WkEmpty {\n}'],
    'google.protobuf.Struct': ['WkStruct', 'message WkStruct {\n  map<string, WkValue> fields = 1;\n}'],
    'google.protobuf.Value': ['WkValue', 'enum WkNullValue {\n  WK_NULL_VALUE = 0;\n}\nmessage WkValue {\n  oneof kind {\n    WkNullValue null_value = 1;\n    double number_value = 2;\n    string string_value = 3;\n    bool bool_value = 4;\n    WkStruct struct_value = 5;\n    WkListValue list_value = 6;\n  }\n}'],
    'google.protobuf.ListValue': ['WkListValue', 'message WkListValue {\n  repeated WkValue values = 1;\n}'],
};
// Struct, Value and ListValue name each other.
const wellKnownWith = {
    'google.protobuf.Struct': ['google.protobuf.Value', 'google.protobuf.ListValue'],
    'google.protobuf.Value': ['google.protobuf.Struct', 'google.protobuf.ListValue'],
    'google.protobuf.ListValue': ['google.protobuf.Struct', 'google.protobuf.Value'],
};

// typeName -> {kind: 'message'|'enum', type}
const types = new Map();
const wellKnownUsed = new Set();

const enumType = (e) => (e.typeName ? e : proto3.getEnumType(e));

function visitEnum(e) {
    const t = enumType(e);
    if (!types.has(t.typeName)) types.set(t.typeName, { kind: 'enum', type: t });
    return t.typeName;
}

function visitMessage(m) {
    if (wellKnown[m.typeName]) {
        for (const name of [m.typeName, ...(wellKnownWith[m.typeName] || [])]) wellKnownUsed.add(name);
        return m.typeName;
    }
    if (types.has(m.typeName)) return m.typeName;
    if (m.runtime.syntax !== 'proto3') throw new Error(`${m.typeName}: not proto3`);
    types.set(m.typeName, { kind: 'message', type: m });
    for (const f of m.fields.list()) {
        if (f.kind === 'message') visitMessage(f.T);
        else if (f.kind === 'enum') visitEnum(f.T);
        else if (f.kind === 'map' && f.V.kind === 'message') visitMessage(f.V.T);
        else if (f.kind === 'map' && f.V.kind === 'enum') visitEnum(f.V.T);
    }
    return m.typeName;
}

for (const name of roots) {
    if (!lk[name]) throw new Error(`@livekit/protocol has no ${name}`);
    visitMessage(lk[name]);
}

const pkg = 'livekit';
const ref = (typeName) => (wellKnown[typeName] ? wellKnown[typeName][0]
    : typeName.startsWith(pkg + '.') ? typeName.slice(pkg.length + 1) : '.' + typeName);
const valueType = (v) => (v.kind === 'scalar' ? scalarNames[v.T]
    : v.kind === 'enum' ? ref(enumType(v.T).typeName) : ref(v.T.typeName));

function fieldLine(f, indent) {
    let type;
    if (f.kind === 'map') type = `map<${scalarNames[f.K]}, ${valueType(f.V)}>`;
    else type = valueType(f);
    const label = f.repeated ? 'repeated ' : f.opt ? 'optional ' : '';
    const packable = f.repeated && (f.kind === 'enum' || (f.kind === 'scalar'
        && f.T !== ScalarType.STRING && f.T !== ScalarType.BYTES));
    const opts = packable && !f.packed ? ' [packed = false]' : '';
    return `${indent}${label}${type} ${f.name} = ${f.no}${opts};`;
}

function writeEnum(t, indent, out) {
    const numbers = new Set();
    const alias = t.values.some((v) => numbers.size === numbers.add(v.no).size);
    out.push(`${indent}enum ${t.typeName.split('.').pop()} {`);
    if (alias) out.push(`${indent}  option allow_alias = true;`);
    for (const v of t.values) out.push(`${indent}  ${v.name} = ${v.no};`);
    out.push(`${indent}}`);
}

function writeMessage(m, indent, out) {
    out.push(`${indent}message ${m.typeName.split('.').pop()} {`);
    const inner = indent + '  ';
    for (const [name, t] of types) {
        if (name.startsWith(m.typeName + '.') && !name.slice(m.typeName.length + 1).includes('.')) {
            if (t.kind === 'enum') writeEnum(t.type, inner, out);
            else writeMessage(t.type, inner, out);
        }
    }
    const done = new Set();
    for (const f of m.fields.list()) {
        if (f.oneof && !f.opt) {
            if (done.has(f.oneof)) continue;
            done.add(f.oneof);
            out.push(`${inner}oneof ${f.oneof.name} {`);
            for (const g of f.oneof.fields) out.push(fieldLine(g, inner + '  '));
            out.push(`${inner}}`);
        } else {
            out.push(fieldLine(f, inner));
        }
    }
    out.push(`${indent}}`);
}

// A type nested in another whose parent we did not reach still needs its parent written.
for (const name of [...types.keys()]) {
    const parts = name.split('.');
    for (let i = 2; i < parts.length; i++) {
        const parent = parts.slice(0, i).join('.');
        if (!types.has(parent)) {
            const lkName = parts.slice(1, i).join('_');
            if (!lk[lkName]) throw new Error(`cannot find parent ${parent}`);
            visitMessage(lk[lkName]);
        }
    }
}

const out = [`// Generated from @livekit/protocol ${require(path.join(path.resolve(modules), '@livekit/protocol/package.json')).version}; do not edit.`,
    'syntax = "proto3";', `package ${pkg};`, 'option optimize_for = LITE_RUNTIME;'];
for (const name of [...wellKnownUsed].sort()) out.push(wellKnown[name][1]);
for (const [name, t] of types) {
    if (!name.startsWith(pkg + '.')) throw new Error(`unexpected package of ${name}`);
    if (name.split('.').length !== 2) continue;
    if (t.kind === 'enum') writeEnum(t.type, '', out);
    else writeMessage(t.type, '', out);
}
fs.mkdirSync(outDir, { recursive: true });
const file = path.join(outDir, 'livekit_wire.proto');
const text = out.join('\n') + '\n';
if (!fs.existsSync(file) || fs.readFileSync(file, 'utf8') !== text) fs.writeFileSync(file, text);
