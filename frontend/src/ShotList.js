import { h } from 'vue'
import ShotRow from './ShotRow.js'

// The list's rows, each a ShotRow remembered by its shot's key from one render
// to the next. After a move removes a row, the rows below keep their nodes
// although their positions changed (a memo by position misses for every one of
// them), and an arrow key renders only the two rows whose mark changes. The
// slot, written in the parent, renders a row from the ShotRow's props.
export default {
  name: 'ShotList',
  props: {
    shots: { type: Array, required: true },
    keys: { type: Array, required: true },
    currentIndex: { type: Number, required: true },
  },
  setup(props, { slots }) {
    // The rows of the last render, in order: each of their nodes is mounted, so
    // handing one back unchanged is safe.
    let remembered = []
    return () => {
      const { shots, keys, currentIndex } = props
      const old = remembered
      const next = new Array(shots.length)
      const nodes = new Array(shots.length)
      // A move or an arrow key leaves the old rows in the same order with a row
      // or two gone, added or changed, so the old rows are walked alongside the
      // new ones. A row stepped over is kept aside (a shot that lost its image
      // file comes back among the RAW-only shots); other rows are looked up in a
      // map built once.
      let o = 0
      const skipped = new Map()
      let byKey = null
      const lookUp = (key) => {
        const row = skipped.get(key)
        if (row) return row
        if (!byKey) byKey = new Map(old.map((r) => [r.key, r]))
        return byKey.get(key)
      }
      for (let p = 0; p < shots.length; p++) {
        const key = keys[p]
        let row = old[o]
        if (row && row.key === key) o++
        else if (old[o + 1] && old[o + 1].key === key) {
          skipped.set(old[o].key, old[o])
          row = old[o + 1]
          o += 2
        } else row = lookUp(key)
        const shot = shots[p]
        const jpg = !!shot.jpg
        const raw = !!shot.raw
        const current = p === currentIndex
        if (!row || row.name !== shot.name || row.jpg !== jpg || row.raw !== raw || row.current !== current) {
          const fields = { name: shot.name, jpg, raw, current }
          // A stable slot (`_: 1`): a row re-renders only when its props change.
          const node = h(ShotRow, { key, rowKey: key, ...fields }, { default: slots.default, _: 1 })
          // As v-memo marks its nodes: Vue then patches this node, handed back
          // unchanged, as itself (nothing to do) instead of a copy.
          node.memo = [fields.name, jpg, raw, current]
          row = { key, ...fields, node }
        }
        next[p] = row
        nodes[p] = row.node
      }
      remembered = next
      return nodes
    }
  },
}
