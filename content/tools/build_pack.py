#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Builds the content pack into a resource directory.

    build_pack.py --out RESOURCES --work WORKDIR

Every picture and sound of the manifest is made from its recipe (art/ and
sound/), or, while it has none, as a plain placeholder, so the pack is always
complete. Each output remembers the key of what it was made from (a hash of the
recipe's text and inputs) in WORKDIR/stamps; an output whose key is unchanged
is not made again.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

CONTENT_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, CONTENT_DIR)
sys.path.insert(0, os.path.join(CONTENT_DIR, "tools"))

import manifest  # noqa: E402
import data_files  # noqa: E402
import placeholders  # noqa: E402
from art import recipes as art_recipes  # noqa: E402
from sound import recipes as sound_recipes  # noqa: E402

ROOT = data_files.ROOT


def key_of(*parts):
    h = hashlib.sha256()
    for p in parts:
        h.update(p if isinstance(p, bytes) else str(p).encode())
        h.update(b"\0")
    return h.hexdigest()


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)
    return True


def picture_files(out, path):
    base = os.path.join(out, ROOT, path[:-len(".png")])
    return {suffix: base + suffix + ".png" for suffix in manifest.SCALES}


class Job:
    """One output (a picture's three files or one sound) and how to make it."""

    def __init__(self, name, outputs, key, make):
        self.name, self.outputs, self.key, self.make = name, outputs, key, make


def picture_job(out, path, size, context):
    files = picture_files(out, path)
    svg = art_recipes.svg_for(path, size, context)
    if svg is None:
        return Job(path, list(files.values()), key_of("placeholder", path, size,
                                                      placeholders.VERSION),
                   (placeholders.picture, (files, size, path)))
    return Job(path, list(files.values()), key_of("svg", svg, art_recipes.RASTER_VERSION),
               (art_recipes.rasterise, (svg, files, size)))


def sound_job(out, path, loops, context):
    target = os.path.join(out, ROOT, path)
    plan = sound_recipes.plan_for(path, loops, context)
    if plan is None:
        return Job(path, [target], key_of("silence", path, placeholders.VERSION),
                   (placeholders.sound, (target,)))
    return Job(path, [target], key_of("sound", plan.key(), sound_recipes.VERSION),
               (sound_recipes.render, (plan, target)))


def stamp_path(work, job):
    return os.path.join(work, "stamps", hashlib.sha1(job.name.encode()).hexdigest())


def up_to_date(work, job):
    stamp = stamp_path(work, job)
    if not all(os.path.exists(o) for o in job.outputs) or not os.path.exists(stamp):
        return False
    with open(stamp) as f:
        return f.read() == job.key


def run_job(job_make):
    func, args = job_make
    func(*args)


def npm_packages(work):
    """node_modules of content/package.json, installed in the work dir once."""
    npm_dir = os.path.join(work, "npm")
    lock = os.path.join(CONTENT_DIR, "package-lock.json")
    marker = os.path.join(npm_dir, "node_modules", ".installed-lock")
    with open(lock, "rb") as f:
        lock_key = key_of(f.read())
    if os.path.exists(marker) and open(marker).read() == lock_key:
        return os.path.join(npm_dir, "node_modules")
    os.makedirs(npm_dir, exist_ok=True)
    for name in ("package.json", "package-lock.json"):
        shutil.copy(os.path.join(CONTENT_DIR, name), npm_dir)
    result = subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=npm_dir)
    if result.returncode != 0:
        print("content: npm ci failed; packaged art falls back to placeholders")
        return None
    with open(marker, "w") as f:
        f.write(lock_key)
    return os.path.join(npm_dir, "node_modules")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    started = time.time()

    for rel, data in data_files.data_files().items():
        write_if_changed(os.path.join(args.out, rel), data)
    for rel, src in data_files.font_copies().items():
        with open(src, "rb") as f:
            write_if_changed(os.path.join(args.out, rel), f.read())

    context = {"node_modules": npm_packages(args.work), "work": args.work}
    jobs = [picture_job(args.out, p, s, context) for p, s in manifest.pictures().items()]
    jobs += [sound_job(args.out, p, l, context) for p, l in manifest.sounds().items()]
    todo = [j for j in jobs if not up_to_date(args.work, j)]
    os.makedirs(os.path.join(args.work, "stamps"), exist_ok=True)

    failures = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(run_job, j.make): j for j in todo}
        for future in concurrent.futures.as_completed(futures):
            job = futures[future]
            try:
                future.result()
                with open(stamp_path(args.work, job), "w") as f:
                    f.write(job.key)
            except Exception as e:  # report every failure, not just the first
                failures.append((job.name, e))
    for name, e in failures:
        print(f"content: failed to make {name}: {e}")
    print(f"content: {len(todo)} of {len(jobs)} outputs made in "
          f"{time.time() - started:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
