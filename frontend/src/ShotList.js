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
    // Only the rows of the last render: each of their nodes is mounted, so
    // handing one back unchanged is safe.
    let remembered = new Map()
    return () => {
      const next = new Map()
      const rows = props.shots.map((shot, p) => {
        const key = props.keys[p]
        const row = { name: shot.name, jpg: !!shot.jpg, raw: !!shot.raw, current: p === props.currentIndex }
        const old = remembered.get(key)
        if (old && old.name === row.name && old.jpg === row.jpg && old.raw === row.raw && old.current === row.current) {
          next.set(key, old)
          return old.node
        }
        // A stable slot (`_: 1`): a row re-renders only when its props change.
        row.node = h(ShotRow, { key, rowKey: key, ...row }, { default: slots.default, _: 1 })
        // As v-memo marks its nodes: Vue then patches this node, handed back
        // unchanged, as itself (nothing to do) instead of a copy.
        row.node.memo = [row.name, row.jpg, row.raw, row.current]
        next.set(key, row)
        return row.node
      })
      remembered = next
      return rows
    }
  },
}
