#!/usr/bin/env python3
"""Builds the small trigram language model of the conversation that biases the fallback
recogniser: sentences made from the trigger table and the understanding file, in the words
a trainee says (the reverse of the understanding file's rewrites and joins), with a few
carrier phrases. Only words of the recogniser's dictionary, or of the short list of spoken
abbreviations below, are kept.

usage: make_conversation_lm.py TRIGGERS_CPP UNDERSTANDING_JSON DICTIONARY
                               [--arpa FILE] [--cpp FILE]
"""
import argparse, itertools, json, math, random, re, sys
from collections import defaultdict

# Abbreviations trainees say that the general dictionary lacks.
EXTRA_WORDS = {
    'co2': 'S IY OW T UW',
    'spo2': 'EH S P IY OW T UW',
    'etco2': 'IY T IY S IY OW T UW',
    'o2': 'OW T UW',
    'sats': 'S AE T S',
    'sat': 'S AE T',
    'meds': 'M EH D Z',
    'vitals': 'V AY T AH L Z',
    'bgl': 'B IY JH IY EH L',
    'capno': 'K AE P N OW',
    'dextro': 'D EH K S T R OW',
    'accucheck': 'AE K Y UW CH EH K',
}

NUMBERS = {'0': 'zero', '1': 'one', '2': 'two', '3': 'three', '4': 'four', '5': 'five',
           '6': 'six', '7': 'seven', '8': 'eight', '9': 'nine', '10': 'ten'}

CARRIERS = ['', '', '', 'can you tell me', 'okay', 'and', 'sir', 'ma\'am', 'alright',
            'do you know', 'tell me', 'let me ask you', 'i need to know', 'so']
ENDINGS = ['', '', '', 'today', 'right now', 'sir', 'ma\'am', 'for me', 'at all']

PER_PATTERN = 60


def trigger_phrases(path):
    text = open(path, encoding='utf-8').read()
    phrases = []
    for block in re.findall(r'constexpr Phrase \w+\[\] = \{(.*?)\};', text, re.S):
        phrases += re.findall(r'"([^"]*)"', block)
    return phrases


def expand(items, choices_of, rng):
    options = [choices_of(item) for item in items]
    total = math.prod(len(o) for o in options)
    if total <= PER_PATTERN:
        return [' '.join(p) for p in itertools.product(*options)]
    return [' '.join(rng.choice(o) for o in options) for _ in range(PER_PATTERN)]


def pattern_sentences(understanding, rng):
    groups = understanding.get('groups', {})
    regions = [p for phrases in understanding.get('regions', {}).values() for p in phrases]

    def choices_of(item):
        if item == '@region':
            return regions
        if item.startswith('@'):
            return groups.get(item[1:], [''])
        return item.split('|')

    sentences = []
    for rule in understanding.get('rules', []):
        when = rule.get('when', [])
        for pattern in [when] if isinstance(when, str) else when:
            items = [i for i in pattern.split() if i not in ('^', '$')]
            # "..." is any words: the fragments stand together, and each alone.
            fragments = [list(g) for k, g in itertools.groupby(items, lambda i: i == '...') if not k]
            sentences += expand([i for i in items if i != '...'], choices_of, rng)
            if len(fragments) > 1:
                for fragment in fragments:
                    sentences += expand(fragment, choices_of, rng)
    return sentences


def spoken_forms(understanding):
    """Normalised word or run of words -> what a trainee says for it."""
    forms = defaultdict(set)
    for word, text in understanding.get('rewrite', {}).items():
        if text:
            forms[text].add(word)
    for word, texts in understanding.get('join', {}).items():
        for text in [texts] if isinstance(texts, str) else texts:
            forms[word].add(' '.join(sorted(forms.get(w, {w}))[0] for w in text.split()))
            forms[word].add(text)
    return {k: sorted(v) for k, v in forms.items()}


def variants(sentence, forms, rng):
    words = sentence.split()
    out = [' '.join(words)]
    said = []
    for i, w in enumerate(words):
        pair = ' '.join(words[i:i + 2])
        if pair in forms and i + 1 < len(words):
            said.append((i, 2, forms[pair]))
        elif w in forms:
            said.append((i, 1, forms[w]))
    for _ in range(2 if said else 0):
        changed, skip = [], 0
        for i, w in enumerate(words):
            if skip:
                skip -= 1
                continue
            hit = next((s for s in said if s[0] == i), None)
            if hit:
                changed.append(rng.choice(hit[2] + [' '.join(words[i:i + hit[1]])]))
                skip = hit[1] - 1
            else:
                changed.append(w)
        out.append(' '.join(changed))
    return out


def known_words(path):
    words = set(EXTRA_WORDS)
    for line in open(path, encoding='utf-8', errors='replace'):
        word = line.split(' ', 1)[0]
        words.add(re.sub(r'\(\d+\)$', '', word))
    return words


def spoken(sentence, vocabulary):
    words = []
    for w in sentence.replace('_', ' ').split():
        words += NUMBERS.get(w, w).split()
    if not words or any(w not in vocabulary for w in words):
        return None
    return words


def corpus(triggers, understanding, vocabulary):
    rng = random.Random(7)
    forms = spoken_forms(understanding)
    base = triggers + pattern_sentences(understanding, rng)
    for phrases in understanding.get('join', {}).values():
        base += [phrases] if isinstance(phrases, str) else phrases
    sentences = []
    for sentence in base:
        for form in variants(sentence, forms, rng):
            for carrier, ending in ((rng.choice(CARRIERS), rng.choice(ENDINGS)), ('', '')):
                words = spoken(' '.join(filter(None, [carrier, form, ending])), vocabulary)
                if words:
                    sentences.append(words)
    return sentences


def arpa(sentences, order=3, discount=0.5):
    counts = [defaultdict(int) for _ in range(order + 1)]
    for words in sentences:
        padded = ['<s>'] + words + ['</s>']
        for n in range(1, order + 1):
            for i in range(len(padded) - n + 1):
                gram = tuple(padded[i:i + n])
                if gram != ('<s>',):
                    counts[n][gram] += 1
    total = sum(counts[1].values())
    prob = [dict() for _ in range(order + 1)]
    prob[1] = {g: c / total for g, c in counts[1].items()}
    prob[1][('<s>',)] = 0.0
    context_total = [defaultdict(int) for _ in range(order + 1)]
    followers = [defaultdict(list) for _ in range(order + 1)]
    for n in range(2, order + 1):
        for g, c in counts[n].items():
            context_total[n][g[:-1]] += c
            followers[n][g[:-1]].append(g)
        for g, c in counts[n].items():
            prob[n][g] = (c - discount) / context_total[n][g[:-1]]

    def p(gram):
        n = len(gram)
        if gram in prob[n]:
            return prob[n][gram]
        if n == 1:
            return 0.0
        return backoff.get(gram[:-1], 1.0) * p(gram[1:])

    backoff = {}
    for n in range(2, order + 1):
        for context, grams in followers[n].items():
            seen = sum(prob[n][g] for g in grams)
            lower = sum(p(g[1:]) for g in grams)
            backoff[context] = (1.0 - seen) / max(1e-9, 1.0 - lower)

    def log(x):
        return -99.0 if x <= 0 else math.log10(x)

    lines = ['\\data\\'] + ['ngram %d=%d' % (n, len(prob[n])) for n in range(1, order + 1)]
    for n in range(1, order + 1):
        lines += ['', '\\%d-grams:' % n]
        for g in sorted(prob[n]):
            entry = '%.4f %s' % (log(prob[n][g]), ' '.join(g))
            if n < order and g in backoff:
                entry += ' %.4f' % log(backoff[g])
            elif n < order and g != ('</s>',):
                entry += ' 0.0000'
            lines.append(entry)
    lines += ['', '\\end\\', '']
    return '\n'.join(lines)


def cpp(model):
    data = model.encode('ascii')
    rows = [', '.join(str(b) for b in data[i:i + 24]) for i in range(0, len(data), 24)]
    words = ''.join('    {"%s", "%s"},\n' % item for item in sorted(EXTRA_WORDS.items()))
    return ('// Generated by voice/make_conversation_lm.py; do not edit.\n'
            '#include "voice/conversation_model.h"\n\n'
            'namespace tarn {\nnamespace {\n'
            'constexpr unsigned char ARPA[] = {\n' + ',\n'.join(rows) + '};\n'
            'constexpr ExtraWord WORDS[] = {\n' + words + '};\n'
            '} // namespace\n\n'
            'std::string_view conversation_arpa() {\n'
            '    return {reinterpret_cast<const char*>(ARPA), sizeof ARPA};\n}\n\n'
            'std::span<const ExtraWord> conversation_words() {\n    return WORDS;\n}\n\n'
            '} // namespace tarn\n')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('triggers')
    parser.add_argument('understanding')
    parser.add_argument('dictionary')
    parser.add_argument('--arpa')
    parser.add_argument('--cpp')
    args = parser.parse_args()
    try:
        understanding = json.load(open(args.understanding, encoding='utf-8'))
    except (OSError, ValueError) as error:
        understanding = {}
        print('make_conversation_lm: %s: %s - using the trigger table alone' % (args.understanding, error),
              file=sys.stderr)
    sentences = corpus(trigger_phrases(args.triggers), understanding, known_words(args.dictionary))
    if not sentences:
        sys.exit('make_conversation_lm: no sentence made of known words')
    model = arpa(sentences)
    if args.arpa:
        open(args.arpa, 'w').write(model)
    if args.cpp:
        open(args.cpp, 'w').write(cpp(model))


if __name__ == '__main__':
    main()
