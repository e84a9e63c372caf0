#!/usr/bin/env python3
"""Writes the flat functions for .NET callers of every public handle class.

Reads driver/api/members.def through its reader (driver/api/member_table.py, with the
enumeration names of driver/api/enums.def) and writes
  FlatExports.h        the declarations,
  FlatExports.cpp      one function per export, its body one call of the FlatCall.h frame,
  FlatExportTable.cpp  a table of every export (name, class, lock, shapes, a caller that passes
                       canned arguments), for the tests that sweep all of them.
A type it does not know, or an overload set it cannot number, stops it with exit status 1.

Usage: generate_exports.py <members.def> <enums.def> <output directory>
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "driver", "api"))
from member_table import GenerationError, read_enums, read_table, write_if_changed  # noqa: E402

PREFIX = "CSharp_MorvanefOrvixfBridge_"


def read_members(members_path):
    table = read_table(members_path)
    return [(c.name, c.item is not None) for c in table.classes], table.members


ELEMENTS = {"unsigned char", "int", "float", "double", "ArbitraryPlayControl", "ArbitraryMarkerMode"}
DURATION = "std::chrono::duration<double>"
TIME_POINT = "std::chrono::system_clock::time_point"


def is_excluded(member):
    """Members over std::vector (other than of strings) have no export: their AnyVector twins do."""
    types = [member.ret or ""] + [t for t, _ in member.params]
    return any(re.search(r"std::vector<(?!std::string>)", t) for t in types)


def arg_shape(typ, enums, where):
    """(shape, wire type, canned sweep argument) of a parameter type."""
    t = typ.replace(" &", "&").strip()
    if t == "bool":
        return "BoolArg", "unsigned int", "1u"
    if t == "int":
        return "IntArg", "int", "0"
    if t == "double":
        return "DoubleArg", "double", "0.0"
    if t in enums:
        return "EnumArg<%s>" % t, "int", "0"
    if t == "const std::string&":
        return "StringArg", "const char*", "a.Text()"
    if t == "std::string&":
        return "StringInOutArg", "void**", "a.Slot()"
    if t == "double&":
        return "RefArg<double>", "double*", "a.Double()"
    if t.endswith("&") and t[:-1] in enums:
        return "EnumRefArg<%s>" % t[:-1], "int*", "a.Int()"
    if t in (DURATION, "const %s&" % DURATION):
        return "DurationArg", "unsigned char*", "a.Block()"
    if t in (TIME_POINT, "const %s&" % TIME_POINT):
        return "TimePointArg", "unsigned char*", "a.TimePoint()"
    match = re.fullmatch(r"(const )?Quenly::AnyVector<(.+)>&", t)
    if match and match.group(2) in ELEMENTS:
        shape = "ArrayArg" if match.group(1) else "ArrayResultArg"
        return "%s<%s>" % (shape, match.group(2)), "unsigned char*", "a.Array()"
    if t == "std::vector<std::string>&":
        return "StringVectorArg", "void*", "a.List()"
    if t == "const std::vector<std::string>&":
        return "ConstStringVectorArg", "void*", "a.List()"
    raise GenerationError("%s: no shape for parameter type '%s'" % (where, typ))


def result_shape(member, enums, where):
    """(shape, wire return type, writes a block) of a member's result."""
    if member.sub:
        return "SharedResult<%s>" % member.sub, "void*", False
    t = member.ret.strip()
    simple = {"void": ("VoidResult", "void"), "bool": ("BoolResult", "unsigned int"), "int": ("IntResult", "int"),
              "double": ("DoubleResult", "double"), "std::string": ("StringResult", "void*"),
              "std::vector<std::string>": ("StringVectorResult", "void*")}
    if t in simple:
        return simple[t] + (False,)
    if t in enums:
        return "EnumResult<%s>" % t, "int", False
    blocks = {DURATION: "DurationResult", TIME_POINT: "TimePointResult",
              "OstrelLibraries::IviErrorQueryResult": "ErrorQueryResult",
              "OstrelLibraries::IviSelfTestResult": "SelfTestResult"}
    if t in blocks:
        return blocks[t], "void", True
    match = re.fullmatch(r"(OstrelLibraries::MvEventT<.+>)&", t)
    if match:
        return "AddressResult<%s>" % match.group(1), "void*", False
    raise GenerationError("%s: no shape for result type '%s'" % (where, member.ret))


def number_overloads(members):
    """Export names: overloads numbered MaxMinDef form first; CreateArbSequence six-argument form first."""
    groups = {}
    for m in members:
        groups.setdefault((m.cls, m.name), []).append(m)
    for (cls, name), group in groups.items():
        if len(group) == 1:
            group[0].export = "%s_%s" % (cls, name)
            continue
        kinds = [[t for t, _ in m.params] for m in group]
        if len(group) == 2 and sum(k == ["MaxMinDef"] for k in kinds) == 1:
            ordered = sorted(group, key=lambda m: [t for t, _ in m.params] != ["MaxMinDef"])
        elif len(group) == 2 and name == "CreateArbSequence" and sorted(len(k) for k in kinds) == [1, 6]:
            ordered = sorted(group, key=lambda m: len(m.params) != 6)
        else:
            raise GenerationError("%s::%s: overload set that cannot be numbered (lines %s)"
                                  % (cls, name, ", ".join(str(m.line) for m in group)))
        for n, m in enumerate(ordered):
            m.export = "%s_%s__SWIG_%d" % (cls, name, n)


def generate(members_path, enums_path):
    classes, members = read_members(members_path)
    enums = set(read_enums(enums_path))
    members = [m for m in members if m.lock != "node" and not is_excluded(m)]
    number_overloads(members)
    exports = []
    for m in members:
        where = "%s::%s (line %d)" % (m.cls, m.name, m.line)
        args = [(arg_shape(t, enums, where), t, n) for t, n in m.params]
        result, wire_ret, block = result_shape(m, enums, where)
        wires = ["void* self"] + ["%s %s" % (shape[1], n) for shape, _, n in args]
        if block:
            wires.append("unsigned char* result")
        lam_params = ", ".join(["%s& object" % m.cls] + ["%s %s" % (t, n) for _, t, n in args])
        call_args = ", ".join(n for _, _, n in args)
        frame = "Export<%s>" % ", ".join([result, "Shared<%s>" % m.cls] + [s[0] for s, _, _ in args])
        passed = ", ".join(["self"] + [n for _, _, n in args] + (["result"] if block else []))
        body = ("  return %s::Run(\n      [](%s) -> decltype(auto) { return object.%s(%s); },\n      %s);"
                % (frame, lam_params, m.name, call_args, passed))
        canned = ", ".join(["self"] + [s[2] for s, _, _ in args] + (["a.Block()"] if block else []))
        # What frees a result the caller owns.
        release = ("%sdelete_%s___" % (PREFIX, m.sub) if m.sub else
                   "%sdelete_StringVector___" % PREFIX if result == "StringVectorResult" else "nullptr")
        exports.append(dict(name=PREFIX + m.export + "___", cls=m.cls, lock=m.lock, ret=wire_ret, wires=wires,
                            body=body, shapes=";".join([result] + [s[0] for s, _, _ in args]), canned=canned,
                            release=release))
    return classes, exports


def write(out_dir, classes, exports):
    decls = ["ORVIX_C_API %s %s(%s);" % (e["ret"], e["name"], ", ".join(e["wires"])) for e in exports]
    decls += ["ORVIX_C_API void %sdelete_%s___(void* self);" % (PREFIX, c) for c, _ in classes]
    decls += ["ORVIX_C_API void* %sOrvixOutputChannelCollection_SWIGSmartPtrUpcast___(void* self);" % PREFIX]
    header = ["// Generated by bridge/dotnet/generate_exports.py from driver/api/members.def: do not edit.",
              "#pragma once", "", '#include "driver/OrvixApiExport.h"', ""] + decls
    source = ["// Generated by bridge/dotnet/generate_exports.py from driver/api/members.def: do not edit.", "",
              '#include "bridge/dotnet/FlatCall.h"', '#include "bridge/dotnet/FlatExports.h"',
              '#include "driver/api/Handles.h"', "", "namespace Morvane::Orvix {", "",
              "using namespace Bridge::Flat;", ""]
    for e in exports:
        source += ["ORVIX_C_API %s %s(%s) {" % (e["ret"], e["name"], ", ".join(e["wires"])), e["body"], "}", ""]
    for c, _ in classes:
        source += ["ORVIX_C_API void %sdelete_%s___(void* self) { DeleteShared<%s>(self); }" % (PREFIX, c, c)]
    source += ["", "ORVIX_C_API void* %sOrvixOutputChannelCollection_SWIGSmartPtrUpcast___(void* self) {" % PREFIX,
               "  return Upcast<OrvixOutputChannelCollection, "
               "OstrelLibraries::RepCapCollectionT<std::shared_ptr<OrvixOutputChannel>>>(self);", "}", "",
               "}  // namespace Morvane::Orvix"]
    table = ["// Generated by bridge/dotnet/generate_exports.py from driver/api/members.def: do not edit.", "",
             '#include "bridge/dotnet/FlatExports.h"', '#include "bridge/dotnet/StringVector.h"',
             '#include "tests/bridge/dotnet/FlatExportTable.h"', "",
             "namespace Morvane::Test {", "", "const std::vector<FlatExport>& FlatExports() {",
             "  static const std::vector<FlatExport> table = {"]
    for e in exports:
        call = "%s(%s)" % (e["name"], e["canned"])
        caller = ("[](void* self, SweepArguments& a) { %s; return FlatResult{}; }" % call if e["ret"] == "void"
                  else "[](void* self, SweepArguments& a) { return FlatResult{%s}; }" % call)
        table.append('      {"%s", "%s", "%s", "%s", %s, %s},'
                     % (e["name"], e["cls"], e["lock"], e["shapes"], caller, e["release"]))
    table += ["  };", "  return table;", "}", "", "}  // namespace Morvane::Test"]
    for name, lines in (("FlatExports.h", header), ("FlatExports.cpp", source), ("FlatExportTable.cpp", table)):
        write_if_changed(os.path.join(out_dir, "bridge", "dotnet", name), lines)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        classes, exports = generate(argv[1], argv[2])
    except GenerationError as error:
        print("generate_exports.py: %s" % error, file=sys.stderr)
        return 1
    write(argv[3], classes, exports)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
