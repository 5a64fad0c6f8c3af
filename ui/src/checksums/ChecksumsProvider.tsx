import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import {
  cancelChecksumList,
  closeChecksumList,
  createChecksumList,
  readChecksumList,
  verifyChecksumList,
} from "../commands/client";
import { useLatest } from "../hooks";
import { useLocale, useSettings } from "../settings/contexts";
import { ChecksumActionsContext, ChecksumsContext } from "./contexts";
import { INITIAL_CREATE_STATE, INITIAL_VERIFY_STATE, type ChecksumsTab } from "./state";
import { createChecksumWorkflows, type ChecksumClient } from "./workflows";

export interface ChecksumsProviderProps {
  children: ReactNode;
}

const CORE: ChecksumClient = {
  readChecksumList,
  verifyChecksumList,
  createChecksumList,
  cancelChecksumList,
  closeChecksumList,
};

/**
 * The state of the checksum-list workflows (`createChecksumWorkflows`): the list being verified with its results, and
 * the list being created. Like the hash store it lives as long as the page, so a long verification goes on, and its
 * results stay, while other pages are shown.
 */
export function ChecksumsProvider({ children }: ChecksumsProviderProps) {
  const [tab, setTab] = useState<ChecksumsTab>("verify");
  const [verify, setVerify] = useState(INITIAL_VERIFY_STATE);
  const [create, setCreate] = useState(INITIAL_CREATE_STATE);
  const latestVerify = useLatest(verify);
  const latestCreate = useLatest(create);
  // The core's errors are said in the language of the moment they arrive.
  const latestMessages = useLatest(useLocale().t);
  const { pinnedSigningKeys } = useSettings();
  const latestPins = useLatest(pinnedSigningKeys);

  // Made once: the workflows hold their runs' guards for as long as the page lives.
  const [actions] = useState(() =>
    createChecksumWorkflows(
      {
        verify: { get: () => latestVerify.current, update: setVerify },
        create: { get: () => latestCreate.current, update: setCreate },
        setTab,
        pinnedKeys: () => latestPins.current,
        messages: () => latestMessages.current,
      },
      CORE,
    ),
  );

  // Other pins change what counts as a good signature: the list shown is checked again with them.
  const pinsChecked = useRef(pinnedSigningKeys);
  useEffect(() => {
    if (pinsChecked.current === pinnedSigningKeys) return;
    pinsChecked.current = pinnedSigningKeys;
    actions.recheckSignature();
  }, [pinnedSigningKeys, actions]);

  const view = useMemo(() => ({ tab, verify, create }), [tab, verify, create]);

  return (
    <ChecksumActionsContext.Provider value={actions}>
      <ChecksumsContext.Provider value={view}>{children}</ChecksumsContext.Provider>
    </ChecksumActionsContext.Provider>
  );
}
