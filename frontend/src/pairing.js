// Pairs listed image and RAW file names into shots by base name.

// The text before the last "."; a name without any "." has the empty base name.
export function baseName(fileName) {
  const dot = fileName.lastIndexOf('.')
  return dot < 0 ? '' : fileName.slice(0, dot)
}

// Image shots in image-list order, then RAW-only shots in RAW-list order. A RAW
// name marks the first shot with exactly the same base name (case-sensitive);
// image names are never merged with each other. A missing list counts as empty.
// One map lookup per RAW name keeps this linear in the two list lengths.
export function pairShots(imageFiles, rawFiles) {
  const shots = []
  const firstByName = new Map()
  for (const file of imageFiles ?? []) {
    const shot = { name: baseName(file), jpg: true }
    shots.push(shot)
    if (!firstByName.has(shot.name)) firstByName.set(shot.name, shot)
  }
  for (const file of rawFiles ?? []) {
    const name = baseName(file)
    const shot = firstByName.get(name)
    if (shot) {
      shot.raw = true
    } else {
      const rawOnly = { name, raw: true }
      shots.push(rawOnly)
      firstByName.set(name, rawOnly)
    }
  }
  return shots
}

// One key per shot that stays with the shot when other shots come or go: the
// base name, and for the n-th repeat of a base name (n >= 1) "/" and n. "/"
// never occurs in a listed file name, so no two shots share a key.
export function shotKeys(shots) {
  const seen = new Map()
  return shots.map(({ name }) => {
    const repeat = seen.get(name) ?? 0
    seen.set(name, repeat + 1)
    return repeat === 0 ? name : `${name}/${repeat}`
  })
}
