#!/usr/bin/env python3
"""Checks the message catalogue and prints its coverage per section and language.

  check_catalogue.py [--tables DIR] [--require LANG[,LANG…]]

Every language whose table exists is counted in the coverage table. The required languages (and
English, the reference for placeholders) must be complete: every message present, no unknown key,
the same placeholders as English, every plural form their rule needs. Their problems are listed
and make the exit status 1. Other languages only show their coverage.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402


def parse_languages(text):
    return [lang for lang in text.replace(';', ',').split(',') if lang]


def coverage_table(schema, tables, completes, reference):
    sections = []
    for message in schema:
        if message.section not in sections:
            sections.append(message.section)
    langs = list(tables)
    width = max(len(s) for s in sections + ['section', 'same text as English'])
    lines = ['Coverage: complete messages per section and language', '']
    lines.append(f"{'section':<{width}}  {'count':>5}" + ''.join(f'  {lang:>5}' for lang in langs))
    for section in sections:
        keys = {m.key for m in schema if m.section == section}
        cells = ''.join(f'  {len(keys & completes[lang]):>5}' for lang in langs)
        lines.append(f'{section:<{width}}  {len(keys):>5}{cells}')
    lines.append(f"{'total':<{width}}  {len(schema):>5}" + ''.join(f'  {len(completes[lang]):>5}' for lang in langs))
    same = []
    for lang in langs:
        if lang == catalogue.REFERENCE_LANGUAGE:
            same.append('-')
            continue
        same.append(str(sum(1 for key, row in tables[lang].texts.items()
                            if key in reference.texts and row.text == reference.texts[key].text)))
    lines.append(f"{'same text as English':<{width}}  {'':>5}" + ''.join(f'  {n:>5}' for n in same))
    return '\n'.join(lines)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--tables', default=os.path.join(here, '..', 'tables'))
    parser.add_argument('--require', default=','.join(catalogue.SUPPORTED_LANGUAGES),
                        help='languages that must be complete (comma or semicolon separated)')
    args = parser.parse_args(argv)

    try:
        schema = catalogue.load_schema(args.tables)
    except catalogue.CatalogueError as error:
        print(f'error: {error}')
        return 1
    required = parse_languages(args.require)
    unknown = [lang for lang in required if lang not in catalogue.SUPPORTED_LANGUAGES]
    if unknown:
        print(f'error: not a language of the catalogue: {", ".join(unknown)}')
        return 1
    if catalogue.REFERENCE_LANGUAGE not in required:
        required.insert(0, catalogue.REFERENCE_LANGUAGE)

    reference = catalogue.load_table(args.tables, catalogue.REFERENCE_LANGUAGE, schema)
    tables = {}
    for lang in catalogue.SUPPORTED_LANGUAGES:
        if lang in required or os.path.exists(catalogue.table_path(args.tables, lang)):
            tables[lang] = catalogue.load_table(args.tables, lang, schema)
    completes = {lang: catalogue.complete_keys(schema, table, reference) for lang, table in tables.items()}

    counts = {kind: sum(1 for m in schema if m.kind == kind) for kind in catalogue.KINDS}
    shared = sum(1 for m in schema if m.same_as)
    print(f'{len(schema)} messages: {counts["plain"]} plain ({shared} of them with the text of another), '
          f'{counts["args"]} with arguments, {counts["plural"]} plural')
    print(coverage_table(schema, tables, completes, reference))

    failed = False
    for lang in required:
        problems = catalogue.language_problems(schema, tables[lang], reference)
        print()
        if not problems:
            print(f'{lang}: complete')
            continue
        failed = True
        print(f'{lang}: {len(problems)} problems')
        for problem in problems:
            print(f'  {problem}')
    others = [lang for lang in tables if lang not in required]
    if others:
        print()
        print('Not required here (only their coverage is shown): ' + ', '.join(others))
    print()
    print('FAILED' if failed else 'OK: ' + ', '.join(required) + ' complete')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
