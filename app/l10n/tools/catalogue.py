"""Reads the message catalogue tables and finds what is wrong with a language's table.

Python 3 standard library only: the build runs it with the system interpreter.

Tables (UTF-8, one row per line, columns separated by one tab; '#' starts a comment line):
  messages.tsv  key, kind (plain | args | plural), argument types (int,String,Object), section, options
  <lang>.tsv    key, text            for a plain message or a message with arguments
                key.<category>, text for one plural form (zero, one, few, many, other)
In a text, \\n stands for a line break, \\t for a tab and \\\\ for a backslash; {0}, {1}, {2} are the
arguments. The options column is mostly empty. For a plural message it may hold space-separated
tokens: 'zero' (every language has a zero form), 'one,other' (every language has exactly these
two), or '<lang>=<cat>,<cat>' (that language supplies exactly these forms, for example
'pl=zero,one,few,other'); otherwise the language's rule decides which forms are needed. A plain
message may hold 'same-as=<key>': in every language it has the text of that plain message, and
the language tables give no row for it.
"""

import os
import re

SUPPORTED_LANGUAGES = ('cs', 'en', 'es', 'fr', 'pl', 'ru', 'sk', 'uk')
REFERENCE_LANGUAGE = 'en'
CATEGORIES = ('zero', 'one', 'few', 'many', 'other')
KINDS = ('plain', 'args', 'plural')
ARG_TYPES = ('int', 'String', 'Object')

# The forms each language's plural rule needs for whole numbers. 'other' is always needed: it is
# where a missing form falls back to. Spanish and French 'many' (millions) may fall back to it.
RULE_FORMS = {
    'en': ('one', 'other'),
    'es': ('one', 'other'),
    'fr': ('one', 'other'),
    'cs': ('one', 'few', 'other'),
    'sk': ('one', 'few', 'other'),
    'pl': ('one', 'few', 'many', 'other'),
    'ru': ('one', 'few', 'many', 'other'),
    'uk': ('one', 'few', 'many', 'other'),
}
# Languages whose 'one' also covers 21, 31, 101 … so a one form must show the count.
ONE_COVERS_MORE = ('ru', 'uk')

PLACEHOLDER = re.compile(r'\{(\d+)\}')
KEY = re.compile(r'^[A-Za-z][A-Za-z0-9_]*$')


class CatalogueError(Exception):
    """A table that cannot be read at all (the schema, or a row that is not a row)."""


class Message:
    def __init__(self, key, kind, args, section, options, line):
        self.key = key
        self.kind = kind
        self.args = args
        self.section = section
        self.has_zero = False
        self.one_other_only = False
        self.language_forms = {}
        self.same_as = None
        self.line = line
        for token in options.split():
            if token.startswith('same-as=') and kind == 'plain':
                self.same_as = token.partition('=')[2]
            elif kind != 'plural':
                raise CatalogueError(f'messages.tsv:{line}: {key}: option "{token}" is not for a {kind} message')
            elif token == 'zero':
                self.has_zero = True
            elif token == 'one,other':
                self.one_other_only = True
            elif '=' in token:
                lang, _, cats = token.partition('=')
                self.language_forms[lang] = tuple(cats.split(','))
            else:
                raise CatalogueError(f'messages.tsv:{line}: {key}: unknown option "{token}"')

    @property
    def count_index(self):
        """The count of a plural message is its first int argument."""
        return self.args.index('int')

    def required_forms(self, lang):
        if lang in self.language_forms:
            return self.language_forms[lang]
        forms = ('one', 'other') if self.one_other_only else RULE_FORMS[lang]
        return (('zero',) if self.has_zero else ()) + forms


class Row:
    def __init__(self, text, line):
        self.text = text
        self.line = line


class Table:
    """One language's rows: plain texts by key, plural forms by (key, category)."""

    def __init__(self, lang, path):
        self.lang = lang
        self.path = path
        self.texts = {}
        self.forms = {}
        self.problems = []


class Problem:
    def __init__(self, path, line, key, what):
        self.path = path
        self.line = line
        self.key = key
        self.what = what

    def __str__(self):
        where = f'{os.path.basename(self.path)}:{self.line}' if self.line else os.path.basename(self.path)
        return f'{where}: {self.key}: {self.what}' if self.key else f'{where}: {self.what}'


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c != '\\':
            out.append(c)
            i += 1
            continue
        nxt = text[i + 1] if i + 1 < len(text) else ''
        if nxt == 'n':
            out.append('\n')
        elif nxt == 't':
            out.append('\t')
        elif nxt == '\\':
            out.append('\\')
        else:
            raise ValueError(f'unknown escape "\\{nxt}"')
        i += 2
    return ''.join(out)


def _rows(path):
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip('\n').rstrip('\r')
            if not line.strip() or line.startswith('#'):
                continue
            yield number, line


def load_schema(tables_dir):
    path = os.path.join(tables_dir, 'messages.tsv')
    messages, seen = [], set()
    for number, line in _rows(path):
        cols = line.split('\t')
        cols += [''] * (5 - len(cols))
        if len(cols) > 5:
            raise CatalogueError(f'messages.tsv:{number}: more than five columns')
        key, kind, args, section, options = cols
        if not KEY.match(key):
            raise CatalogueError(f'messages.tsv:{number}: "{key}" is not a key')
        if key in seen:
            raise CatalogueError(f'messages.tsv:{number}: {key} listed twice')
        if kind not in KINDS:
            raise CatalogueError(f'messages.tsv:{number}: {key}: unknown kind "{kind}"')
        arg_list = [a for a in args.split(',') if a]
        for a in arg_list:
            if a not in ARG_TYPES:
                raise CatalogueError(f'messages.tsv:{number}: {key}: unknown argument type "{a}"')
        if (kind == 'plain') != (not arg_list):
            raise CatalogueError(f'messages.tsv:{number}: {key}: a {kind} message with {len(arg_list)} arguments')
        if kind == 'plural' and 'int' not in arg_list:
            raise CatalogueError(f'messages.tsv:{number}: {key}: a plural message needs an int count')
        if not section:
            raise CatalogueError(f'messages.tsv:{number}: {key}: no section')
        seen.add(key)
        messages.append(Message(key, kind, arg_list, section, options, number))
    by_key = {m.key: m for m in messages}
    for m in messages:
        target = by_key.get(m.same_as) if m.same_as else None
        if m.same_as and (target is None or target.kind != 'plain' or target.same_as):
            raise CatalogueError(f'messages.tsv:{m.line}: {m.key}: same-as needs a plain message with a text of its own')
    return messages


def table_path(tables_dir, lang):
    return os.path.join(tables_dir, f'{lang}.tsv')


def load_table(tables_dir, lang, schema):
    """Reads a language table; rows that cannot be placed become problems of the table."""
    path = table_path(tables_dir, lang)
    table = Table(lang, path)
    if not os.path.exists(path):
        table.problems.append(Problem(path, 0, None, 'the table does not exist'))
        return table
    by_key = {m.key: m for m in schema}
    for number, line in _rows(path):
        name, tab, raw = line.partition('\t')
        if not tab:
            table.problems.append(Problem(path, number, None, 'a row needs a key, a tab and a text'))
            continue
        try:
            text = unescape(raw)
        except ValueError as error:
            table.problems.append(Problem(path, number, name, str(error)))
            continue
        key, dot, category = name.partition('.')
        message = by_key.get(key)
        if message is None:
            table.problems.append(Problem(path, number, name, 'unknown key'))
            continue
        if dot:
            if message.kind != 'plural':
                table.problems.append(Problem(path, number, name, f'{key} is a {message.kind} message, not a plural one'))
                continue
            if category not in CATEGORIES:
                table.problems.append(Problem(path, number, name, f'unknown plural category "{category}"'))
                continue
            if (key, category) in table.forms:
                table.problems.append(Problem(path, number, name, f'given twice (also line {table.forms[key, category].line})'))
                continue
            table.forms[key, category] = Row(text, number)
        else:
            if message.same_as:
                table.problems.append(Problem(path, number, name, f'has the text of {message.same_as} in every language: give no row'))
                continue
            if message.kind == 'plural':
                table.problems.append(Problem(path, number, name, f'{key} is a plural message: give its forms as {key}.one, {key}.other …'))
                continue
            if key in table.texts:
                table.problems.append(Problem(path, number, name, f'given twice (also line {table.texts[key].line})'))
                continue
            table.texts[key] = Row(text, number)
    return table


def placeholders(text):
    return {int(n) for n in PLACEHOLDER.findall(text)}


def _stray_braces(text):
    return '{' in PLACEHOLDER.sub('', text) or '}' in PLACEHOLDER.sub('', text)


def _format_set(numbers):
    return ', '.join('{%d}' % n for n in sorted(numbers))


def _arguments(message):
    count = len(message.args)
    return f'the message has {count} argument' + ('' if count == 1 else 's')


def message_problems(message, table, reference):
    """What is wrong with one message in one language's table (reference: the English table)."""
    problems = []
    path = table.path

    def add(line, what, name=None):
        problems.append(Problem(path, line, name or message.key, what))

    if message.same_as:
        return problems  # its text is the other message's, checked there
    if message.kind != 'plural':
        row = table.texts.get(message.key)
        if row is None:
            add(0, 'missing')
            return problems
        if not row.text:
            add(row.line, 'empty text')
        if _stray_braces(row.text):
            add(row.line, 'a brace that is not a placeholder {0}, {1} or {2}')
        have = placeholders(row.text)
        beyond = {n for n in have if n >= len(message.args)}
        if beyond:
            add(row.line, f'invents {_format_set(beyond)}: {_arguments(message)}')
        if reference is not None and reference is not table:
            ref = reference.texts.get(message.key)
            if ref is not None:
                want = placeholders(ref.text)
                if want - have:
                    add(row.line, f'drops {_format_set(want - have)} that English shows')
                if (have - want) - beyond:
                    add(row.line, f'invents {_format_set((have - want) - beyond)} that English does not show')
        return problems

    all_args = set(range(len(message.args)))
    count = message.count_index
    for category in message.required_forms(table.lang):
        if (message.key, category) not in table.forms:
            add(0, f'lacks the {category} form', f'{message.key}.{category}')
    for category in CATEGORIES:
        row = table.forms.get((message.key, category))
        if row is None:
            continue
        name = f'{message.key}.{category}'
        if category == 'zero' and not message.has_zero:
            add(row.line, 'a zero form, which this message does not have', name)
        if not row.text:
            add(row.line, 'empty text', name)
        if _stray_braces(row.text):
            add(row.line, 'a brace that is not a placeholder {0}, {1} or {2}', name)
        have = placeholders(row.text)
        if have - all_args:
            add(row.line, f'invents {_format_set(have - all_args)}: {_arguments(message)}', name)
        missing = all_args - have
        if count in missing:
            if category == 'zero':
                missing.discard(count)
            elif category == 'one' and table.lang not in ONE_COVERS_MORE:
                if '1' not in row.text:
                    add(row.line, 'drops the count without writing the digit 1', name)
                missing.discard(count)
        if missing:
            add(row.line, f'drops {_format_set(missing)}', name)
    return problems


def language_problems(schema, table, reference):
    problems = list(table.problems)
    for message in schema:
        problems.extend(message_problems(message, table, reference))
    return problems


def complete_keys(schema, table, reference):
    """Keys whose rows in this table are all present and sound."""
    complete = {m.key for m in schema if not m.same_as and not message_problems(m, table, reference)}
    return complete | {m.key for m in schema if m.same_as in complete}
