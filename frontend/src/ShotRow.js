// Renders its slot's single root with its own props as the slot's props. A
// component is re-rendered only when its props change, so when the list is
// rebuilt after a listing, a row whose shot stayed the same is left alone
// (the library components inside it would otherwise all render again). The
// slot is written in the parent, so its elements keep the parent's styles.
export default {
  name: 'ShotRow',
  props: {
    name: { type: String, required: true },
    jpg: Boolean,
    raw: Boolean,
    current: Boolean,
    rowKey: { type: String, required: true },
  },
  setup(props, { slots }) {
    return () => slots.default(props)[0]
  },
}
