"""Reads driver/api/members.def, the one table of the public classes and their members.

Shared by the generators that write code from the table (the node bases and node declarations,
driver/api/generate_nodes.py; the flat functions for .NET, bridge/dotnet/generate_exports.py).
Every row stands on one line and names its class first (see the head of members.def). The
property rows expand into their members here, in the order the node declares them, so that every
generator sees the same list.
"""
import os
import re


class GenerationError(Exception):
    pass


def split_args(text):
    """Splits a macro's argument text at the commas outside brackets."""
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch in "(<":
            depth += 1
        elif ch in ")>":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += ch
    if current.strip():
        parts.append(current.strip())
    return parts


def rows(path):
    """(line number, macro, arguments) of every row of a table file."""
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            match = re.match(r"^(ORVIX_[A-Z_]+)\((.*)\)\s*$", line.strip())
            if match:
                yield number, match.group(1), split_args(match.group(2))


def params_of(text):
    """'(const std::string& name, int state)' -> [('const std::string&', 'name'), ('int', 'state')]"""
    inner = text.strip()[1:-1].strip()
    result = []
    for part in split_args(inner):
        match = re.match(r"^(.*?)\s*(\w+)$", part)
        if not match:
            raise GenerationError("cannot read parameter '%s'" % part)
        result.append((match.group(1).strip(), match.group(2)))
    return result


class Property:
    """A property row: kind is 'PROP', 'PROP_RO' or 'PROP_LIM' (PROP_LIM_RF reads as PROP_LIM)."""

    def __init__(self, kind, name, typ, arg, q):
        self.kind, self.name, self.type, self.arg, self.q = kind, name, typ, arg, q


class Member:
    """One member: `ret` (None for a sub-interface accessor), `params` as (type, name) pairs,
    `q` 'const' or 'mut', `lock` 'lock', 'nolock', 'inherited', 'node' or 'sub'; `prop` the
    property row it comes from, if any."""

    def __init__(self, cls, ret, name, params, q, lock, line, sub=None, prop=None):
        self.cls, self.ret, self.name, self.params = cls, ret, name, params
        self.q, self.lock, self.line, self.sub, self.prop = q, lock, line, sub, prop
        self.export = None

    def signature(self):
        """'double GetFrequency(MaxMinDef value)' with ' const' where the table says so."""
        params = ", ".join("%s %s" % p for p in self.params)
        return "%s %s(%s)%s" % (self.ret, self.name, params, " const" if self.q == "const" else "")


class TableClass:
    def __init__(self, name, base, collection_item=None):
        self.name, self.base, self.item = name, base, collection_item
        self.members, self.subs, self.properties = [], [], []


class Table:
    def __init__(self):
        self.classes, self.members, self.root_children = [], [], []
        self.by_name = {}


def read_table(members_path):
    table, current = Table(), None

    def add(member):
        table.members.append(member)
        current.members.append(member)

    for line, macro, args in rows(members_path):
        if macro in ("ORVIX_HANDLE", "ORVIX_COLLECTION"):
            name, other = args
            current = TableClass(name, "DriverNode" if macro == "ORVIX_COLLECTION" else other,
                                 other if macro == "ORVIX_COLLECTION" else None)
            table.classes.append(current)
            table.by_name[name] = current
        elif macro == "ORVIX_END":
            current = None
        elif macro == "ORVIX_ROOT_CHILD":
            table.root_children.append(tuple(args))
        elif current is None:
            continue
        elif macro == "ORVIX_PROP":
            cls, name, typ, arg, q = args
            prop = Property("PROP", name, typ, arg, q)
            current.properties.append(prop)
            add(Member(cls, typ, "Get" + name, [], q, "lock", line, prop=prop))
            add(Member(cls, "void", "Set" + name, [(arg, "value")], "mut", "lock", line, prop=prop))
        elif macro == "ORVIX_PROP_RO":
            cls, name, typ, q = args
            prop = Property("PROP_RO", name, typ, None, q)
            current.properties.append(prop)
            add(Member(cls, typ, "Get" + name, [], q, "lock", line, prop=prop))
        elif macro in ("ORVIX_PROP_LIM", "ORVIX_PROP_LIM_RF"):
            cls, name, typ, arg, q = args
            prop = Property("PROP_LIM", name, typ, arg, q)
            current.properties.append(prop)
            setters = [Member(cls, "void", "Set" + name, [(arg, "value")], "mut", "lock", line, prop=prop),
                       Member(cls, "void", "Set" + name, [("MaxMinDef", "value")], "mut", "lock", line, prop=prop)]
            getters = [Member(cls, typ, "Get" + name, [], q, "lock", line, prop=prop),
                       Member(cls, typ, "Get" + name, [("MaxMinDef", "value")], "mut", "lock", line, prop=prop)]
            for member in setters + getters if macro == "ORVIX_PROP_LIM" else getters + setters:
                add(member)
        elif macro == "ORVIX_METHOD":
            cls, ret, name, params, _, q, lock = args
            add(Member(cls, ret, name, params_of(params), q, lock, line))
        elif macro == "ORVIX_SUB":
            cls, name = args
            current.subs.append(name)
            add(Member(cls, None, name, [], "const", "sub", line, sub=cls + name))
        else:
            raise GenerationError("line %d: unknown row %s" % (line, macro))
    return table


def read_enums(enums_path):
    """The enumeration names of enums.def, and MaxMinDef."""
    return [args[0] for _, macro, args in rows(enums_path) if macro == "ORVIX_ENUM"] + ["MaxMinDef"]


def write_if_changed(path, lines):
    """Writes the lines; unchanged output keeps its time stamp, so that a change of the table
    alone rebuilds nothing else."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = "\n".join(lines) + "\n"
    if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
