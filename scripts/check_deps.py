#!/usr/bin/env python3
"""Checks every quoted #include against the dependency rules in CONVENTIONS.md.

The rules are the tables under "## Dependency rules": which folder may include which and which
libraries it may use, the headers of each library, the few cross-links (file -> header) the game's
rules need against that order, and the internal headers only some folders may include. An include
outside them fails with the file, the line and the rule it breaks; so does an angle-bracket header
that belongs to no listed library and is not part of the C or C++ standard library.

  scripts/check_deps.py            check (exit 1 on a broken rule)
  scripts/check_deps.py --self-test  the check on a small tree of good and foreign includes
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


# Headers of the C standard library (the C++ ones have no extension).
C_HEADERS = {'assert.h', 'ctype.h', 'errno.h', 'fenv.h', 'float.h', 'inttypes.h', 'limits.h',
             'locale.h', 'math.h', 'setjmp.h', 'signal.h', 'stdarg.h', 'stdbool.h', 'stddef.h',
             'stdint.h', 'stdio.h', 'stdlib.h', 'string.h', 'time.h', 'uchar.h', 'wchar.h',
             'wctype.h'}


def read_rules():
    """The rule tables of CONVENTIONS.md, each recognised by its first heading:
    (folder -> allowed folders, folder -> libraries, library -> header patterns,
    [(file pattern, header pattern)], internal header -> folders)."""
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
    heads = {}
    for line in section.splitlines():
        if line.startswith('|') and '`' not in line and '---' not in line:
            heads[len(heads)] = line.strip('| ').split('|')[0].strip()
    by_head = {heads[i]: t for i, t in enumerate(tables) if i in heads}
    folders, libraries = {}, {}
    for row in by_head['folder'][1:]:
        for folder in row[0]:
            folders[folder] = row[1]
            libraries[folder] = row[2] if len(row) > 2 else []
    headers = {row[0][0]: row[1] for row in by_head.get('library', [])[1:] if row[0]}
    links = [(f, h) for row in by_head['file'][1:] for f in row[0] for h in row[1]]
    internal = {h: row[1] for row in by_head.get('header', [])[1:] for h in row[0]}
    return folders, libraries, headers, links, internal


def library_of(header, headers):
    """The library whose header patterns name `header`; an exact name beats a wildcard."""
    exact = [lib for lib, pats in headers.items() if header in pats]
    if exact:
        return exact[0]
    for lib, pats in headers.items():
        if any('*' in p and fnmatch.fnmatch(header, p) for p in pats):
            return lib
    return None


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
    """Repository-relative paths of every source under ROOT."""
    for top in SOURCE_DIRS:
        for dirpath, _, names in os.walk(os.path.join(ROOT, top)):
            for n in sorted(names):
                if n.endswith(('.h', '.cpp')):
                    yield os.path.relpath(os.path.join(dirpath, n), ROOT)


def check():
    folders, libraries, headers, links, internal = read_rules()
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
                if ('.' not in target and ('/' not in target or target.startswith('experimental/'))) \
                        or target in C_HEADERS:
                    continue  # the standard library (the web build's libc++ has experimental/*)
                lib = library_of(target, headers)
                if lib is None:
                    errors.append(f'{path}:{line}: includes <{target}>, a header of no library in '
                                  'the dependency rules (rule: add the library and its headers '
                                  'to the library table of CONVENTIONS.md)')
                elif lib not in libraries[here]:
                    may = ', '.join(libraries[here]) or 'none'
                    errors.append(f'{path}:{line}: includes <{target}> ({lib}), but {here} may use '
                                  f'only these libraries: {may} (rule: "{here}" in the dependency '
                                  'rules of CONVENTIONS.md)')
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


def self_test():
    """Runs the check on a scratch tree with this repository's rules: allowed includes pass,
    a foreign library, an unknown library and a folder outside its row each fail by name."""
    import contextlib
    import io
    import shutil
    import tempfile
    global ROOT
    real = ROOT
    files = {
        'engine/core/a.cpp': '#include <vector>\n#include <stdio.h>\n#include <glm/vec2.hpp>\n'
                             '#include <unistd.h>\n#include "engine/core/a.h"\n',
        'engine/core/a.h': '#pragma once\n',
        'engine/prefs/p.cpp': '#include <sqlite3.h>\n#include "engine/core/a.h"\n',
        'engine/core/bad.cpp': '#include <sqlite3.h>\n',
        'sdk/ads/bad.cpp': '#include <fontconfig/fontconfig.h>\n',
        'core/bad.cpp': '#include <SDL_video.h>\n#include <curl/curl.h>\n',
        'engine/prefs/bad.cpp': '#include "core/x.h"\n',
        'core/x.h': '#pragma once\n',
    }
    expected = ['engine/core/bad.cpp:1: includes <sqlite3.h> (sqlite3)',
                'sdk/ads/bad.cpp:1: includes <fontconfig/fontconfig.h> (fontconfig)',
                'core/bad.cpp:1: includes <SDL_video.h> (SDL2)',
                'core/bad.cpp:2: includes <curl/curl.h>, a header of no library',
                'engine/prefs/bad.cpp:1: includes core/x.h (core)']
    with tempfile.TemporaryDirectory() as tree:
        shutil.copy(os.path.join(real, 'CONVENTIONS.md'), tree)
        for name, text in files.items():
            os.makedirs(os.path.join(tree, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(tree, name), 'w', encoding='utf-8') as f:
                f.write(text)
        ROOT = tree
        err = io.StringIO()
        try:
            with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
                status = check()
        finally:
            ROOT = real
    lines = err.getvalue().splitlines()
    missing = [e for e in expected if not any(e in line for line in lines)]
    if status != 1 or missing or len(lines) != len(expected):
        print('check_deps self-test: failed; got:\n  ' + '\n  '.join(lines), file=sys.stderr)
        return 1
    print(f'check_deps self-test: {len(expected)} foreign includes refused, the rest allowed')
    return 0


if __name__ == '__main__':
    if '-h' in sys.argv or '--help' in sys.argv:
        print(__doc__.strip())
        sys.exit(0)
    if '--self-test' in sys.argv:
        sys.exit(self_test())
    sys.exit(graph() if '--graph' in sys.argv else check())
