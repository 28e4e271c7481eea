#!/usr/bin/env python3
"""Draws one-line mutations uniformly over the code lines of the runner and the game, builds each mutant and runs the
test programs of its area. A mutant is caught when a test program fails, crashes or times out.

  sample.py --seed N --count 30 --repo /work/wt/mut [--dry] [--jobs 3] [--log out.json] [--resume earlier.json]

Code lines: lines of .cpp/.h/.c files under Files/, Kits/, Mac_Runner/, MacCompat/, Platform/ and game/ that are not
blank, comments or preprocessor lines and admit at least one mutation below. A line is drawn uniformly among them, then
one of its mutations uniformly.

The test programs of a file are those of its area's folders under tests/ (AREA_TESTS and the folder of the area's own
name), of the folders whose tests include the file's header (the header of its name, or the one a source includes
first), and of those that call a built-in the file registers. They are taken from CTest's list (by shard, or test by
test as the end-to-end runs), so a program not built yet is built, never skipped. Each mutant goes through:
  - the objects that compile the file (from the build's dependency log) are built first; if they do not compile the
    mutant is stillborn and the next draw replaces it;
  - if every one of those objects comes out as it was without the mutant, byte for byte but for its debug
    information (a line in a preprocessor branch not taken, a template never instantiated, a declaration that no code
    depends on), the built program is unchanged: the mutant is "same code", listed and replaced by the next draw like
    a stillborn one. Up to SAME_CODE_OBJECTS objects are compiled both ways here, past the compiler cache; the many
    objects of a common header come from the cache when it has them, whose objects differ from this checkout's only in
    their debug information;
  - a file that no object reads (not part of the build) is "not built", replaced like a stillborn one; if none of the
    objects that read it goes into the area's test programs or the programs they start, it is "not linked" and counts
    as a survivor (its area's tests cannot see it);
  - the test programs (and the game or runner program when their tests start it) are built: a test program that no
    longer builds has caught it; then they run, the slow ones (SLOW) only when the others passed. A test that runs out
    of CTest's timeout fails, and a group of programs that runs four times longer than CTest's record of an unmutated
    run (--costs) and ten minutes more is ended and has caught the mutant (a hang in one test of a shard would
    otherwise wait for the timeouts of all the shard's tests).
With --confirm a caught mutant is checked again on the restored code: if the failed tests fail without it too, the
verdict is "fails unmutated" (a flaky or broken test), not caught.

The file is written back byte for byte after each mutant, also when the run is interrupted (Ctrl-C, SIGTERM, SIGHUP);
a run refuses to start while those folders differ from git's index, which is where a mutant left by a killed run
(SIGKILL) would show. The log (--log) is rewritten after every mutant."""
import argparse, hashlib, json, os, random, re, signal, subprocess, sys, time

ROOTS = ["Files", "Kits", "Mac_Runner", "MacCompat", "Platform", "game"]
EXTS = (".cpp", ".h", ".c", ".hpp")

# Test folders of each source folder beyond the folder of the same name under tests/.
AREA_TESTS = {
    "Files/Animation": ["Sprite", "Skeleton"],
    "Files/Base": ["Base"],
    "Files/Command": ["Runner"],
    "Files/Extension": ["Function", "Runner"],
    "Files/Font": ["Font"],
    "Files/Function": ["Function"],
    "Files/Graphics_API": ["Graphics", "Draw"],
    "Files/IO": ["IO", "File", "Save"],
    "Files/Language": ["Script", "Code"],
    "Files/Motion": ["Path", "Instance", "Collision"],
    "Files/Platform": ["Platform", "Window"],
    "Files/Run": ["Run"],
    "Files/Runner": ["Runner", "Loader"],
    "Files/Script": ["Script"],
    "Files/Code": ["Code", "VM"],
    "Kits/Particles": ["ParticleKit", "PhysicsParticleDraw"],
    "Kits/Skeleton": ["Skeleton"],
    "Mac_Runner": ["Window", "Runner", "EndToEnd", "Platform"],
    "MacCompat": ["MacCompat", "Window", "Gamepad"],
    "Platform": ["Platform"],
    "game": ["Game", "Screens", "e2e"],
}

STRING_RE = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')


def read_lines(path):
    """The file's lines, each with its own line end, decoded so that writing them back gives the same bytes."""
    with open(path, encoding="utf-8", errors="surrogateescape", newline="") as fh:
        return fh.readlines()


def write_lines(path, lines):
    with open(path, "w", encoding="utf-8", errors="surrogateescape", newline="") as fh:
        fh.writelines(lines)


def code_files(repo):
    out = subprocess.run(["git", "ls-files", *ROOTS], cwd=repo, capture_output=True, text=True, check=True).stdout
    return sorted(f for f in out.split() if f.endswith(EXTS))


def masked(line):
    """The line with string and character literals and a trailing // comment blanked, so operators are found in code."""
    m = STRING_RE.sub(lambda s: s.group(0)[0] + " " * (len(s.group(0)) - 2) + s.group(0)[-1], line)
    i = m.find("//")
    if i >= 0:
        m = m[:i] + " " * (len(m) - i)
    return m


OPS = [
    # (pattern on the masked line, replacement)
    (r"(?<![<>=!])==(?!=)", "!="),
    (r"!=", "=="),
    (r"(?<![<>\-])<=(?!>)", "<"),
    (r"(?<![<>\-])>=", ">"),
    (r"(?<![<\-])<(?![<=])", "<="),
    (r"(?<![>\-])>(?![>=])", ">="),
    (r"&&", "||"),
    (r"\|\|", "&&"),
    (r"(?<![+])\+(?![+=])", "-"),
    (r"(?<![\-])-(?![\-=>])", "+"),
    (r"\+=", "-="),
    (r"-=", "+="),
    (r"\+\+", "--"),
    (r"--", "++"),
    (r"\btrue\b", "false"),
    (r"\bfalse\b", "true"),
    (r"(?<![\w.])0(?![\w.x])", "1"),
    (r"(?<![\w.])1(?![\w.])", "0"),
    (r"(?<![\w.])([2-9]|[1-9][0-9]+)(?![\w.])", None),  # n -> n + 1
]
CONTROL = re.compile(r"^\s*(if|while|for|switch|return|else|case|default|do|break|continue|goto|public|private|"
                     r"protected|template|typedef|using|namespace|struct|class|enum|static_assert)\b")
DECL_LIKE = re.compile(r"^\s*(?:const\s+|static\s+|constexpr\s+|auto\s+|unsigned\s+|signed\s+|struct\s+|extern\s+|"
                       r"inline\s+|thread_local\s+|volatile\s+|mutable\s+)*"
                       r"[A-Za-z_][\w:]*(?:<[^;]*>)?[\s\*&]+[\*&]*[A-Za-z_]\w*\s*(=|;|\(|\{|\[|,)")


def mutations(line, prev=";"):
    """Every one-line mutation of a line: (description, new line). prev is the code line before it (for whether a
    statement starts on this line)."""
    m = masked(line)
    s = m.strip()
    if not s or s.startswith(("#", "//", "/*", "*")):
        return []
    found = []
    # Angle brackets of a template argument list (clang-format puts no space before them) are not comparisons.
    templ = [t.span() for t in re.finditer(r"(?<=\w)<[\w:\s\*&,]*>+", m)]
    for pat, rep in OPS:
        for mt in re.finditer(pat, m):
            a, b = mt.span()
            if any(x <= a < y for x, y in templ):
                continue
            new = rep if rep is not None else str(int(mt.group(0)) + 1)
            found.append((f"col {a + 1}: '{line[a:b]}' -> '{new}'", line[:a] + new + line[b:]))
    cond = re.match(r"^(\s*(?:\}\s*else\s+)?(?:if|while)\s*)\((.*)\)(\s*\{?\s*)$", m.rstrip("\n"))
    if cond:
        a, b = cond.start(2), cond.end(2)
        found.append(("negated condition", line[:a] + "!(" + line[a:b] + ")" + line[b:]))
    # A statement that is an expression (a call or an assignment) can be removed.
    starts = masked(prev).rstrip().endswith((";", "{", "}", ":", ")")) or not masked(prev).strip()
    if (s.endswith(";") and s.count(";") == 1 and re.search(r"\w", s) and starts and not CONTROL.match(m)
            and not DECL_LIKE.match(m)):
        found.append(("statement removed", re.match(r"^\s*", line).group(0) + ";" + line[len(line.rstrip("\r\n")):]))
    return found


def previous(text, i):
    """The nearest code line before line i ('' at the top of a file)."""
    for j in range(i - 1, -1, -1):
        s = masked(text[j]).strip()
        if s and not s.startswith(("//", "*", "/*")):
            return text[j]
    return ""


def block_comment_lines(lines):
    inside, out = False, []
    for l in lines:
        start = inside
        t = masked(l)
        if inside:
            if "*/" in t:
                inside = False
        elif "/*" in t and "*/" not in t[t.find("/*"):]:
            inside = True
        out.append(start)
    return out


def candidates(repo):
    lines = []
    for f in code_files(repo):
        text = read_lines(os.path.join(repo, f))
        comment = block_comment_lines(text)
        for i, l in enumerate(text):
            if not comment[i] and mutations(l, previous(text, i)):
                lines.append((f, i))
    return lines


def grep_dirs(repo, args):
    """Test folders (under tests/) with a file that git grep finds with args."""
    out = subprocess.run(["git", "grep", "-l", *args, "--", "tests"], cwd=repo, capture_output=True, text=True).stdout
    return {t.split("/")[1] for t in out.split() if t.count("/") > 1 and t.split("/")[1] not in ("support", "fixtures")}


def test_dirs(repo, path):
    area = "/".join(path.split("/")[:2]) if path.startswith(("Files/", "Kits/")) else path.split("/")[0]
    dirs = set(AREA_TESTS.get(area, []))
    name = area.split("/")[-1]
    if os.path.isdir(os.path.join(repo, "tests", name)):
        dirs.add(name)
    # Tests that include the file's own header belong to its area too: the header of its name and, for a source, the
    # header it includes first (the one it implements, as Constants.h for ConstantsStandard.cpp).
    headers = {os.path.splitext(os.path.basename(path))[0] + ".h"}
    if path.endswith((".cpp", ".c")):
        first = next((m for l in read_lines(os.path.join(repo, path)) for m in re.findall(r'^#include "([^"]+)"', l)), None)
        if first:
            headers.add(os.path.basename(first))
    for header in sorted(headers):
        dirs |= grep_dirs(repo, ["-e", f'#include.*[/"]{re.escape(header)}"'])
    # So do the tests that call a built-in the file registers or implements (and the table of every built-in's count
    # and flags), by its name quoted, called or in a table's first column.
    names = builtin_names(repo, path)
    if names:
        dirs |= grep_dirs(repo, ["-F", *[a for n in sorted(names) for a in ("-e", f'"{n}"', "-e", f"{n}(", "-e", f"{n}\t")]])
    return sorted(dirs)


REGISTRATION = re.compile(r'\{\s*"(\w+)",\s*(\w+),\s*-?\d+')


def builtin_names(repo, path):
    """Names of the built-ins whose registration row or function is in the file."""
    rows = subprocess.run(["git", "grep", "-h", "-E", r'\{\s*"\w+",\s*\w+,\s*-?[0-9]+', "--", *ROOTS], cwd=repo,
                          capture_output=True, text=True).stdout
    with open(os.path.join(repo, path), encoding="utf-8", errors="replace") as fh:
        text = fh.read()
    words = set(re.findall(r"\w+", text))
    return {name for name, func in REGISTRATION.findall(rows) if func in words}


# Programs whose tests start the program itself, so the program must be rebuilt with the mutant too.
PROGRAM_BINARIES = {"ProgramRun_Binary()": "tkrunnerapp", "ProgramRun_GameBinary()": "tkapp"}
# Programs slow enough to run only when the others did not catch the mutant.
SLOW = ("tk_e2e_gltests", "tk_Screens_gltests")


def registered_programs(build):
    """Test program -> the names CTest runs it under: its shards ("tk_Code_tests/3of9") or, for a program whose tests
    are listed one by one (the end-to-end runs), each test's own name."""
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True, check=True).stdout
    found = {}
    for t in json.loads(out)["tests"]:
        if t.get("command"):
            found.setdefault(os.path.basename(t["command"][0]), []).append(t["name"])
    return found


def programs(registered, dirs):
    return [p for d in dirs for p in (f"tk_{d}_tests", f"tk_{d}_gltests") if p in registered]


def test_regex(registered, progs):
    return "^(" + "|".join(re.escape(n) for p in progs for n in registered[p]) + ")$"


def read_costs(path):
    """CTest's record of each test's mean time (CTestCostData.txt of an unmutated full run)."""
    costs = {}
    if path and os.path.exists(path):
        with open(path) as fh:
            for l in fh:
                parts = l.split()
                if len(parts) == 3 and float(parts[2]) > 0:
                    costs[parts[0]] = float(parts[2])
    return costs


def group_limit(costs, registered, group, jobs):
    """Seconds a group of test programs may run: four times what CTest recorded for its tests unmutated, spread over
    the jobs, and ten minutes more; None when there is no record of some of them."""
    names = [n for p in group for n in registered[p]]
    if not names or any(n not in costs for n in names):
        return None
    return round(600 + 4 * sum(costs[n] for n in names) / max(1, jobs))


def binaries(repo, dirs):
    found = set()
    for call, target in PROGRAM_BINARIES.items():
        if grep_dirs(repo, ["-F", "-e", call]) & set(dirs):
            found.add(target)
    return sorted(found)


def area_targets(repo, build, cands):
    """The test programs (and program binaries) the mutants of these candidate lines would be run against."""
    known = set(re.findall(r"^(\S+):", ninja_lines(build, "targets", "all"), re.M))
    dirs = set()
    for f in sorted({c[0] for c in cands}):
        dirs |= set(test_dirs(repo, f))
    progs = [p for d in sorted(dirs) for p in (f"tk_{d}_tests", f"tk_{d}_gltests") if p in known]
    return progs + [b for b in binaries(repo, sorted(dirs)) if b in known]


def run(cmd, cwd, timeout, env=None):
    """Runs cmd in a process group of its own, so that a timeout or an interruption ends the test programs it started
    too."""
    p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         env=dict(os.environ, **env) if env else None, start_new_session=True)
    try:
        out, err = p.communicate(timeout=timeout)
        return p.returncode, out[-4000:] + err[-4000:]
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        p.communicate()
        return "timeout", ""
    except BaseException:
        os.killpg(p.pid, signal.SIGKILL)
        p.communicate()
        raise


def ninja_lines(build, *tool):
    return subprocess.run(["ninja", "-C", build, "-t", *tool], capture_output=True, text=True, check=True).stdout


def objects_of(repo, build):
    """Each source or header of the repository -> the objects whose compilation read it (the build's dependency log)."""
    users, obj = {}, None
    for l in ninja_lines(build, "deps").splitlines():
        if l and not l[0].isspace():
            obj = l.split(":")[0]
        elif l.strip() and obj:
            # Headers are read through the layers' include roots, folders of links into the tree: follow the links.
            f = os.path.relpath(os.path.realpath(os.path.join(build, l.strip())), os.path.realpath(repo))
            users.setdefault(f, set()).add(obj)
    return users


def digests(build, objs):
    """Each object's digest without its debug information, which holds line numbers and declarations but no code."""
    out = {}
    tmp = os.path.join(build, ".mutation-stripped.o")
    for o in objs:
        if subprocess.run(["objcopy", "--strip-debug", os.path.join(build, o), tmp], capture_output=True).returncode:
            out[o] = None  # not an object objcopy reads: never the same code
            continue
        with open(tmp, "rb") as fh:
            out[o] = hashlib.sha256(fh.read()).hexdigest()
    if os.path.exists(tmp):
        os.remove(tmp)
    return out


def failed_tests(out):
    return [l.strip() for l in out.splitlines() if "Failed" in l or "***" in l][:6]


# The objects of a file are compiled here with and without the mutant when there are at most this many (a header read
# by hundreds would take minutes to compile twice); past the cache but through it, so that they name their sources as
# the cache's objects do (relative to the build).
SAME_CODE_OBJECTS = 40
FRESH = {"CCACHE_RECACHE": "1"}


class Interrupted(Exception):
    pass


def on_signal(signum, frame):
    raise Interrupted(f"signal {signum}")


def test_mutant(args, repo, build, registered, users, f, rec):
    """Builds and tests the mutant now written in f; sets rec["verdict"]."""
    dirs = test_dirs(repo, f)
    progs = programs(registered, dirs)
    rec["tests"] = progs
    targets = progs + binaries(repo, dirs)
    if not targets:
        rec["verdict"] = "no tests"
        return
    if not users.get(f):
        rec["verdict"] = "not built"
        return
    inputs = set(ninja_lines(build, "inputs", *targets).split())
    objs = sorted(o for o in users[f] if o in inputs)
    if not objs:
        rec["verdict"] = "not linked"
        return
    before = rec.pop("digests")
    fresh = len(users[f]) <= SAME_CODE_OBJECTS
    rc, out = run(["ninja", "-C", build, "-j", str(args.jobs), *objs], repo, 3600, FRESH if fresh else None)
    if rc == "timeout":
        rec["verdict"] = "build timeout"
        return
    if rc != 0:
        rec["verdict"] = "stillborn"
        rec["failed"] = [l for l in out.splitlines() if "error" in l][:3]
        return
    after = digests(build, objs)
    if before and None not in after.values() and after == {o: before.get(o) for o in objs}:
        rec["verdict"] = "same code"
        return
    rc, out = run(["cmake", "--build", build, "-j", str(args.jobs), "--target", *targets], repo, 3600)
    if rc != 0:
        rec["verdict"] = "caught" if rc != "timeout" else "build timeout"
        rec["failed"] = ["test programs do not build"] + [l for l in out.splitlines() if "error" in l][:5]
        return
    rec["verdict"] = "survived"
    for group in ([p for p in progs if p not in SLOW], [p for p in progs if p in SLOW]):
        if not group:
            continue
        # Each test has CTest's timeout, and a test that runs out of it fails; a shard of a dozen tests one of which
        # hangs would wait for all their timeouts, so the group also ends when it takes far longer than it does
        # unmutated (CTest's record of each test's time), which only a hang or a runaway mutant does.
        limit = group_limit(args.costs, registered, group, args.jobs)
        rc, out = run(["ctest", "-R", test_regex(registered, group), "-j", str(args.jobs), "--stop-on-failure"], build,
                      limit)
        if rc == "timeout":
            rec["verdict"] = "caught"
            rec["failed"] = [f"the tests ran past {limit} s (several times their unmutated time): a hang"]
            return
        if rc != 0:
            rec["verdict"] = "caught"
            rec["failed"] = failed_tests(out)
            return


def confirm(args, repo, build, rec):
    """Runs the tests that caught the mutant again on the restored code."""
    targets = rec["tests"] + binaries(repo, test_dirs(repo, rec["file"]))
    rc, out = run(["cmake", "--build", build, "-j", str(args.jobs), "--target", *targets], repo, 3600)
    if rc == 0:
        rc, out = run(["ctest", "--rerun-failed", "-j", str(args.jobs)], build, 7200)
    if rc != 0:
        rec["verdict"] = "fails unmutated"
        rec["unmutated"] = failed_tests(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, required=True)
    ap.add_argument("--count", type=int, default=30)
    ap.add_argument("--repo", required=True)
    ap.add_argument("--build", default="build/debug")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--dry", action="store_true")
    ap.add_argument("--confirm", action="store_true", help="run the tests that caught a mutant again without it")
    ap.add_argument("--log", default=None)
    ap.add_argument("--costs", default=None, help="CTestCostData.txt of an unmutated full run (default: the build's "
                    "own, read once at the start)")
    ap.add_argument("--under", action="append", default=[], help="draw only from code under this folder (repeatable); "
                    "for exploring one area, not for a sample of the whole tree")
    ap.add_argument("--resume", default=None, help="a log of an earlier run of this seed: its mutants keep their verdicts")
    args = ap.parse_args()
    earlier = {}
    if args.resume and os.path.exists(args.resume):
        with open(args.resume) as fh:
            earlier = {(r["file"], r["line"], r["mutation"]): r for r in json.load(fh) if r["verdict"] != "drawn"}
    repo = os.path.abspath(args.repo)
    build = os.path.join(repo, args.build)
    args.costs = read_costs(args.costs or os.path.join(build, "Testing", "Temporary", "CTestCostData.txt"))
    rng = random.Random(args.seed)
    cands = candidates(repo)
    if args.under:
        roots = tuple(u.rstrip("/") + "/" for u in args.under)
        cands = [c for c in cands if c[0].startswith(roots)]
    print(f"{len(cands)} code lines that admit a mutation; seed {args.seed}", flush=True)
    if not args.dry:
        if subprocess.run(["git", "diff", "--quiet", "--", *ROOTS], cwd=repo).returncode != 0:
            sys.exit("the code folders differ from git's index (a mutant left behind?): see git diff")
        # Exploring one area builds only the test programs its files can reach: a whole tree is many gigabytes.
        scope = area_targets(repo, build, cands) if args.under else []
        print("building " + ("the area's test programs" if scope else "everything") + " unmutated", flush=True)
        rc, out = run(["cmake", "--build", build, "-j", str(args.jobs), *(["--target", *scope] if scope else [])], repo,
                      7200)
        if rc != 0:
            sys.exit("the unmutated build fails:\n" + out)
        # After the build: a program whose tests are listed one by one lists them when it is built.
        registered = registered_programs(build)
        if not registered:
            sys.exit("CTest lists no test program")
        users = objects_of(repo, build)
        for s in (signal.SIGTERM, signal.SIGHUP):
            signal.signal(s, on_signal)
    order = rng.sample(range(len(cands)), len(cands))
    results, k = [], 0
    replaced = ("stillborn", "same code", "not built")
    for idx in order:
        if sum(1 for r in results if r["verdict"] not in replaced) >= args.count:
            break
        f, i = cands[idx]
        path = os.path.join(repo, f)
        text = read_lines(path)
        desc, new = rng.choice(mutations(text[i], previous(text, i)))
        rec = {"file": f, "line": i + 1, "mutation": desc, "old": text[i].strip(), "new": new.strip()}
        k += 1
        print(f"[{k}] {f}:{i + 1} {desc}\n    - {rec['old']}\n    + {rec['new']}", flush=True)
        if args.dry:
            rec["verdict"] = "drawn"
            results.append(rec)
            continue
        if (f, i + 1, desc) in earlier:
            rec = earlier[(f, i + 1, desc)]
            print(f"    {rec['verdict']} (from {args.resume})", flush=True)
            results.append(rec)
            continue
        t0 = time.time()
        # The objects as the unmutated file builds them, built again as the mutant's will be: a few compiled here, the
        # many of a common header through the cache.
        objs = sorted(users.get(f, ()))
        fresh = len(objs) <= SAME_CODE_OBJECTS
        for o in objs:
            if os.path.exists(os.path.join(build, o)):
                os.remove(os.path.join(build, o))
        run(["ninja", "-C", build, "-j", str(args.jobs), *objs], repo, 3600, FRESH if fresh else None)
        rec["digests"] = digests(build, [o for o in objs if os.path.exists(os.path.join(build, o))])
        mutant = list(text)
        mutant[i] = new
        try:
            write_lines(path, mutant)
            test_mutant(args, repo, build, registered, users, f, rec)
        finally:
            # A signal now would leave the file half written.
            held = signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGINT, signal.SIGTERM, signal.SIGHUP})
            write_lines(path, text)
            signal.pthread_sigmask(signal.SIG_SETMASK, held)
        rec.pop("digests", None)
        if rec["verdict"] == "caught" and args.confirm and rec.get("failed") and "do not build" not in rec["failed"][0]:
            confirm(args, repo, build, rec)
        rec["seconds"] = round(time.time() - t0)
        print(f"    {rec['verdict']} by {' '.join(rec.get('tests', []))} ({rec['seconds']} s)", flush=True)
        for l in rec.get("failed", []):
            print(f"      {l}", flush=True)
        results.append(rec)
        if args.log:
            with open(args.log, "w") as fh:
                json.dump(results, fh, indent=1)
    live = [r for r in results if r["verdict"] not in replaced]
    caught = sum(1 for r in live if r["verdict"] == "caught")
    gone = {v: sum(1 for r in results if r["verdict"] == v) for v in replaced}
    print(f"caught {caught} of {len(live)} (seed {args.seed}; replaced: {gone['stillborn']} stillborn, "
          f"{gone['same code']} same code, {gone['not built']} not built)", flush=True)
    if args.log:
        with open(args.log, "w") as fh:
            json.dump(results, fh, indent=1)


if __name__ == "__main__":
    sys.exit(main())
