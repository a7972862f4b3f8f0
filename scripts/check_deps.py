#!/usr/bin/env python3
"""Checks every quoted #include against the dependency rules in CONVENTIONS.md.

The rules are the tables under "## Dependency rules": which folder may include which, the few
cross-links (file -> header) the game's rules need against that order, and the internal headers
only some folders may include. An include outside them fails with the file, the line and the rule
it breaks. A game folder may not include SDL.

  scripts/check_deps.py            check (exit 1 on a broken rule)
  scripts/check_deps.py --graph    the game's class-level include graph and its cycles
"""
import collections
import fnmatch
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]', re.M)
SOURCE_DIRS = ['engine', 'sdk', 'core', 'progress', 'areas', 'sound', 'effects', 'ads', 'app',
               'tests', 'bench']
GAME = ['core', 'progress', 'areas', 'sound', 'effects', 'ads']


def read_rules():
    """(folder -> allowed folders, [(file pattern, header pattern)]) from CONVENTIONS.md."""
    text = open(os.path.join(ROOT, 'CONVENTIONS.md'), encoding='utf-8').read()
    section = text.split('## Dependency rules', 1)[1].split('\n## ', 1)[0]
    tables, current = [], None
    for line in section.splitlines():
        if line.startswith('|'):
            if current is None:
                current = []
                tables.append(current)
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            if not set(''.join(cells)) <= set('-: '):
                current.append([re.findall(r'`([^`]+)`', c) for c in cells])
        else:
            current = None
    folders = {}
    for row in tables[0][1:]:
        for folder in row[0]:
            folders[folder] = row[1]
    links = [(f, h) for row in tables[1][1:] for f in row[0] for h in row[1]]
    internal = {h: row[1] for row in tables[2][1:] for h in row[0]} if len(tables) > 2 else {}
    return folders, links, internal


def expand(allowed, folders):
    """Folder patterns ("engine/*") against the folders the table names."""
    out = set()
    for a in allowed:
        out |= {f for f in folders if fnmatch.fnmatch(f, a)} if '*' in a else {a}
    return out


def folder_of(path, folders):
    """The longest folder of the table that holds `path` (repository-relative)."""
    best = None
    for f in folders:
        if (path == f or path.startswith(f + '/')) and (best is None or len(f) > len(best)):
            best = f
    return best


def sources():
    for top in SOURCE_DIRS:
        for dirpath, _, names in os.walk(os.path.join(ROOT, top)):
            for n in sorted(names):
                if n.endswith(('.h', '.cpp')):
                    yield os.path.relpath(os.path.join(dirpath, n), ROOT)


def check():
    folders, links, internal = read_rules()
    errors = []
    for path in sources():
        here = folder_of(path, folders)
        if here is None:
            errors.append(f'{path}: its folder has no row in the dependency rules')
            continue
        allowed = expand(folders[here], folders) | {here}
        text = open(os.path.join(ROOT, path), encoding='utf-8').read()
        for m in INCLUDE.finditer(text):
            kind, target = m.groups()
            line = text.count('\n', 0, m.start()) + 1
            if kind == '<':
                if here in GAME and target.startswith('SDL'):
                    errors.append(f'{path}:{line}: includes <{target}>: the game never calls SDL '
                                  'directly (rule: game -> engine -> libraries)')
                continue
            if not os.path.exists(os.path.join(ROOT, target)):
                continue  # a header beside the file, found relative to it
            there = folder_of(target, folders)
            if target in internal and here not in expand(internal[target], folders):
                errors.append(f'{path}:{line}: includes {target}, an internal header only '
                              f'{", ".join(internal[target])} may include (rule: internal headers '
                              'in the dependency rules of CONVENTIONS.md)')
                continue
            if there in allowed:
                continue
            if any(fnmatch.fnmatch(path, f) and fnmatch.fnmatch(target, h) for f, h in links):
                continue
            may = ', '.join(sorted(folders[here])) or 'nothing outside itself'
            errors.append(f'{path}:{line}: includes {target} ({there}), but {here} may include '
                          f'only {may} (rule: "{here}" in the dependency rules of CONVENTIONS.md; '
                          'a cross-link the game needs goes in its cross-link table)')
    for e in errors:
        print('check_deps: ' + e, file=sys.stderr)
    if not errors:
        print('check_deps: every include follows the dependency rules')
    return 1 if errors else 0


def graph():
    """Game classes (a source without a header of its own joins the class its name extends)."""
    edges, nodes = collections.defaultdict(set), set()
    for path in sources():
        top = path.split('/')[0]
        if top not in GAME:
            continue
        d, stem = os.path.split(os.path.splitext(path)[0])
        while not os.path.exists(os.path.join(ROOT, d, stem + '.h')) and '_' in stem:
            stem = stem.rsplit('_', 1)[0]
        src = f'{d}/{stem}'
        nodes.add(src)
        for kind, target in INCLUDE.findall(open(os.path.join(ROOT, path)).read()):
            if kind == '"' and target.split('/')[0] in GAME:
                dst = os.path.splitext(target)[0]
                if dst != src:
                    edges[src].add(dst)
    index, low, stack, on, cycles = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            scc = []
            while True:
                w = stack.pop()
                on.discard(w)
                scc.append(w)
                if w == v:
                    break
            if len(scc) > 1:
                cycles.append(sorted(scc))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    print(f'{len(nodes)} game classes, {sum(len(e) for e in edges.values())} include edges')
    for c in cycles:
        print(f'cycle of {len(c)}: ' + ' '.join(c))
    if not cycles:
        print('no cycles')
    for v in sorted(edges):
        print(f'  {v} -> ' + ' '.join(sorted(edges[v])))
    return 0


if __name__ == '__main__':
    sys.exit(graph() if '--graph' in sys.argv else check())
